#include "services/Shell.h"
