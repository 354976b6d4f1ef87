#include "kestro/views/kestro-link-file.h"

#include <fcntl.h>

#include <algorithm>

#include "glue/cut.h"
#include "glue/fd.h"
#include "glue/glue.h"
#include "libmivo4util/mivo-rc.h"

namespace {

constexpr const char* kEditor = "qel-desktop-item-edit";
constexpr int kNumberedNames = 100;

bool start_editor(const KestroLink& link, const std::string& folder) {
  const std::vector<std::string> command{kEditor,  "--type=Link", "--url",        link.url,
                                         "--name", link.title,    "--create-new", folder};
  return g_spawn_async(folder.c_str(), glue::Strv(command).get(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                       nullptr, nullptr, nullptr);
}

// A web page chooses its own title, which must name neither another folder nor a hidden file.
std::string file_stem(const KestroLink& link) {
  std::string stem = link.title.empty() ? link.url : link.title;
  std::ranges::replace(stem, '/', '_');
  if (stem.front() == '.') stem.front() = '_';
  return glue::take_string(g_filename_from_utf8(stem.c_str(), -1, nullptr, nullptr, nullptr));
}

// Creates the first free one of "stem.desktop", "stem0.desktop" and so on, empty. The URL and the title come
// from another program, so the link is not executable: opening it asks first, and shows where it leads.
std::optional<std::string> claim_name(const std::string& folder, const std::string& stem) {
  const auto name = kestro_claim_free_name(folder, stem, ".desktop", [](const std::string& file_name) {
    return static_cast<bool>(
        glue::Fd(open(file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)));
  });
  return name ? std::optional(folder + "/" + *name) : std::nullopt;
}

bool write_entry(const std::string& filename, const KestroLink& link) {
  auto rc = mivo_rc_simple_open(filename.c_str(), false);
  if (!rc) return false;
  mivo_rc_set_group(rc.get(), "Desktop Entry");
  const std::pair<const char*, const char*> entries[] = {
      {"Version", "1.0"},           {"Encoding", "UTF-8"},         {"Type", "Link"},
      {"Name", link.title.c_str()}, {"Icon", "gnome-fs-bookmark"}, {"URL", link.url.c_str()}};
  for (const auto& [key, value] : entries) mivo_rc_write_entry(rc.get(), key, value);
  glue::Error error;
  return mivo_rc_close(rc.release(), error.out());
}

// The last part of the path that says something, else the host.
std::string link_title(std::string_view url) {
  std::string_view rest = url.substr(url.find(':') + 1);
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string_view host;
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    host = glue::cut(rest, '/');
  }
  while (rest.ends_with('/')) rest.remove_suffix(1);
  const std::string_view last = rest.substr(rest.rfind('/') + 1);
  const std::string escaped(last.empty() ? host : last);
  std::string title = glue::take_string(g_uri_unescape_string(escaped.c_str(), "/"));
  if (title.empty() || !g_utf8_validate(title.c_str(), -1, nullptr)) title = escaped;
  return title.empty() ? std::string(url) : title;
}

// A link leads to a place on the network. One to a local file or the trash would run or open whatever the
// other program chose, under a title that it chose as well.
bool leads_elsewhere(const std::string& url) {
  const std::string scheme = glue::take_string(g_uri_parse_scheme(url.c_str()));
  return !scheme.empty() && g_ascii_strcasecmp(scheme.c_str(), "file") != 0 &&
         g_ascii_strcasecmp(scheme.c_str(), "trash") != 0;
}

}  // namespace

std::optional<KestroLink> kestro_link_parse(std::string_view data) {
  const auto lines = glue::split(data, "\n");
  if (lines.size() != 2 || !g_utf8_validate_len(data.data(), data.size(), nullptr)) return std::nullopt;
  KestroLink link{std::string(glue::trim(lines[0])), std::string(glue::trim(lines[1]))};
  if (!leads_elsewhere(link.url)) return std::nullopt;
  return link;
}

std::optional<std::vector<KestroLink>> kestro_link_parse_uri_list(std::string_view data) {
  std::vector<KestroLink> links;
  data = data.substr(0, data.find('\0'));
  if (!g_utf8_validate_len(data.data(), data.size(), nullptr)) return std::nullopt;
  while (!data.empty()) {
    std::string_view line = glue::cut(data, '\n');
    const std::string url(glue::trim(glue::cut(line, '\r')));
    if (url.empty() || url.starts_with('#')) continue;
    if (!leads_elsewhere(url)) return std::nullopt;
    links.push_back({url, link_title(url)});
  }
  if (links.empty()) return std::nullopt;
  return links;
}

bool kestro_link_file_create(const KestroLink& link, const std::string& folder) {
  if (glue::own(g_find_program_in_path(kEditor))) return start_editor(link, folder);

  const std::string stem = file_stem(link);
  const auto filename = stem.empty() ? std::nullopt : claim_name(folder, stem);
  if (!filename) return false;
  if (write_entry(*filename, link)) return true;
  unlink(filename->c_str());
  return false;
}

std::optional<std::string> kestro_claim_free_name(const std::string& folder, std::string_view stem,
                                                  std::string_view extension,
                                                  const std::function<bool(const std::string&)>& claim) {
  const std::string prefix = folder + "/";
  for (int number = -1; number < kNumberedNames; ++number) {
    std::string name =
        std::string(stem) + (number < 0 ? "" : std::to_string(number)) + std::string(extension);
    if (claim(prefix + name)) return name;
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}
