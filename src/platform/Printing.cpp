#include "platform/Printing.h"
