// What every test includes.
//
// Each test runs in a process of its own, with a private home and XDG folders, in the "C.UTF-8" locale and
// without a display until it asks for one. Any GLib warning or critical that it does not expect fails it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "glue/glue.h"
#include "support/display.h"
#include "support/log.h"
#include "support/main-loop.h"
#include "support/sandbox.h"
