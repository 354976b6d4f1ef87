#include "kestro/app/kestro-volume-hooks.h"

#include "support/application.h"

namespace {

using VolumeHooks = test::ApplicationTest;

TEST_F(VolumeHooks, DevicesReachTheHelpersNewestFirst) {
  const GType type = g_type_register_static_simple(G_TYPE_OBJECT, "DeviceSource", sizeof(GObjectClass),
                                                   nullptr, sizeof(GObject), nullptr, GTypeFlags{});
  const auto manager = glue::adopt(glue::create<GObject>(type));
  for (const char* name : {"device-added", "device-removed", "device-eject"})
    g_signal_new(name, type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
  for (const char* helper : {"bin/ostranel-volman", "bin/ostranel-mount"}) test::write_recorder(helper);
  g_setenv("PATH", (test::path("bin") + ":" + g_getenv("PATH")).c_str(), TRUE);
  set_preference("misc-volume-management", TRUE);

  const KestroVolumeHooks hooks(manager.get());
  for (const char* device : {"sdb", "sdc", "sdd"})
    g_signal_emit_by_name(manager.get(), "device-added", device);
  g_signal_emit_by_name(manager.get(), "device-removed", "sdc");
  test::await_launches(2);
  g_signal_emit_by_name(manager.get(), "device-eject", "sdb");
  EXPECT_THAT(test::await_launches(3),
              testing::ElementsAre("ostranel-volman --device-added sdd", "ostranel-volman --device-added sdb",
                                   "ostranel-mount -e -h sdb"));
}

}  // namespace
