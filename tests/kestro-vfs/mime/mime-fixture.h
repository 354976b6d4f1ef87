// Private data directories and a private program path for the tests of the MIME layer.
#pragma once

#include "kestro-vfs/kestro-vfs.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "libmivo4util/mivo-resource.h"
#include "support/support.h"

using Strings = std::vector<std::string>;

class MimeFixture : public testing::Test {
 protected:
  MimeFixture() { g_setenv("XDG_DATA_DIRS", test::path("system").c_str(), TRUE); }

  ~MimeFixture() override {
    if (std::exchange(database_, nullptr)) kestro_vfs_shutdown();
  }

  // Starts the library on first use, and so sees the files written until then.
  KestroVfsMimeDatabase* database() {
    if (!database_) {
      // The installed data is always searched last, whatever the environment says.
      while (mivo_resource_dirs(MIVO_RESOURCE_DATA).back() != g_getenv("XDG_DATA_DIRS"))
        mivo_resource_pop_path(MIVO_RESOURCE_DATA);
      kestro_vfs_init();
      database_ = kestro_vfs_mime_database_get_default();
    }
    return database_.get();
  }

  KestroVfsMimeInfo* info(const char* type) {
    return kestro_vfs_mime_database_get_info(database(), type).get();
  }

  static std::string user(const std::string& name) { return test::home(".local/share/" + name); }
  static std::string system(const std::string& name) { return test::path("system/" + name); }

  static std::string write_entry(const std::string& file_name, const std::string& keys) {
    return test::write_file(file_name, "[Desktop Entry]\nName=Some Name\n" + keys + "\n");
  }

  // Leaves only these programs on the path. Each run of one adds a line "[argument][argument]" to `runs`.
  static void install_only(const Strings& programs) {
    const std::string script =
        "#!/bin/sh\necho \"$(printf '[%s]' \"$@\")\" >> " + test::quote(test::path("runs")) + "\n";
    for (const std::string& program : programs) test::write_file("bin/" + program, script, 0755);
    g_setenv("PATH", test::path("bin").c_str(), TRUE);
  }

  static Strings wait_for_runs(size_t count) {
    const auto lines = [] {
      return glue::split(glue::trim(test::exists("runs") ? test::read_file("runs") : ""), "\n");
    };
    EXPECT_TRUE(test::run_until([&] { return lines().size() >= count; }));
    return lines();
  }

 private:
  glue::Ref<KestroVfsMimeDatabase> database_;
};
