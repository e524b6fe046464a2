#include "services/Camera.h"

// The meta object of the camera interface lives beside its header.
