// All site builds, for tests and tools that look at more than one.
#pragma once

#include "zorv/sites/site_a.h"
#include "zorv/sites/site_b.h"
#include "zorv/sites/site_c.h"
#include "zorv/sites/site_d.h"
#include "zorv/sites/site_e.h"
