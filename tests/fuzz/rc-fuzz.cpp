/*
 * Parses arbitrary text as a resource file, then walks its groups and keys and reads each one
 * back.
 */
#include <cstdint>

#include "libmivo4util/mivo-rc.h"

// Every key that the parser lists must also be found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto rc = mivo_rc_simple_from_text({reinterpret_cast<const char*>(data), size});
  for (const std::string& group : mivo_rc_get_groups(rc.get())) {
    mivo_rc_set_group(rc.get(), group.c_str());
    const auto keys = mivo_rc_get_entries(rc.get(), group.c_str());
    // value() throws without a list, so each listed group must be found too.
    for (const std::string& key : keys.value()) {
      if (!mivo_rc_read_list_entry(rc.get(), key.c_str())) abort();
      mivo_rc_read_int_entry(rc.get(), key.c_str(), 0);
    }
  }
  return 0;
}
