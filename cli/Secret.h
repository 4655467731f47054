// The wiping string now lives with the other secrets of the platform layer.
#pragma once

#include "platform/Secret.h"
