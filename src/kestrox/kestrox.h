// The extension interface. Everything included here is plain C, so modules can be written in any language
// that speaks GObject. C++ callers have kestrox-cxx.h on top.
#pragma once

#include "kestrox/kestrox-file-info.h"
#include "kestrox/kestrox-property-page.h"
#include "kestrox/kestrox-provider-factory.h"
#include "kestrox/kestrox-provider-module.h"
#include "kestrox/kestrox-provider-plugin.h"
#include "kestrox/kestrox-providers.h"
#include "kestrox/kestrox-renamer.h"
