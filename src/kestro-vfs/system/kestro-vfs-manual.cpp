#include "kestro-vfs/system/kestro-vfs-manual.h"

#include <unistd.h>

#include <clocale>
#include <optional>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro-vfs/system/extra-prefix.h"

namespace {

std::optional<std::string> find_manual_page(const char* page) {
  const std::string locale = glue::or_empty(std::setlocale(LC_MESSAGES, nullptr));
  std::string filename;
  for (const std::string& language : {locale, locale.substr(0, locale.find('_')), std::string("C")}) {
    filename = glue::format("%s/doc/Ostranel/html/%s/%s.html",
                            extra_prefix_get_dir(EXTRA_PREFIX_DATADIR).c_str(), language.c_str(), page);
    if (access(filename.c_str(), R_OK) == 0) return filename;
  }
  g_critical("Failed to access help file %s", filename.c_str());
  return std::nullopt;
}

}  // namespace

void kestro_vfs_manual_show(GdkScreen* screen, const char* page, const char* anchor,
                            const std::function<void(const std::string&, const GError*)>& report) {
  const auto filename = find_manual_page(page ? page : "index");
  if (!filename) return;
  std::string uri = glue::take_string(g_filename_to_uri(filename->c_str(), nullptr, nullptr));
  if (anchor) uri += glue::format("#%s", anchor);

  glue::Error error;
  if (!kestro_vfs_mime_open_URI_as(uri.c_str(), screen, "WebBrowser", error.out()))
    report(glue::format(_("Failed to open \"%s\""), uri.c_str()), error.get());
}
