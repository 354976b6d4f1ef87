// The desktop entries of type "Link" that a URL dropped on a folder turns into.
#pragma once

#include <glib.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KestroLink {
  std::string url;
  std::string title;
};

// Reads the two lines of a "_NETSCAPE_URL" drop, whose URL must name neither a local file nor the trash;
// nothing for any other data.
std::optional<KestroLink> kestro_link_parse(std::string_view data);

// Reads a URI list in which no URI names a local file, as a web browser offers its links; nothing for any
// other list. Each link is titled after the last part of its URL, or its host.
std::optional<std::vector<KestroLink>> kestro_link_parse_uri_list(std::string_view data);

// Hands the link to the link editor if that is installed. Otherwise writes a new file named after the title
// into the folder, never over an existing one and never outside it.
[[nodiscard]] bool kestro_link_file_create(const KestroLink& link, const std::string& folder);

// The first of "stem" + extension, "stem0" + extension and so on up to "stem99" + extension that `claim`
// takes in the folder, given its file name. A claim that fails with errno EEXIST goes on to the next.
std::optional<std::string> kestro_claim_free_name(const std::string& folder, std::string_view stem,
                                                  std::string_view extension,
                                                  const std::function<bool(const std::string&)>& claim);
