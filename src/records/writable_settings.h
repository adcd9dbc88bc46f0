// The settings as start-up fills them in. Only start-up includes this (and
// tests that set up a screen by hand); the layer check refuses it elsewhere
// in the core.
#pragma once

#include "records/records.h"

namespace docview {

ViewerSettings& WritableSettings();

}  // namespace docview
