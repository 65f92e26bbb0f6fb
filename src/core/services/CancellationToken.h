#pragma once

// The token moved to the threading layer; this name stays for the batch lanes until they move too.
#include "platform/threading/CancellationToken.h"
