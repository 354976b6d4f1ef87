// The desktop entries of type "Link" that a URL dropped on a folder turns into.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KestroLink {
  std::string url;
  std::string title;
};

// Reads the two lines of a "_NETSCAPE_URL" drop; nothing for any other data.
std::optional<KestroLink> kestro_link_parse(std::string_view data);

// Reads a URI list in which no URI names a local file, as a web browser offers its links; nothing for any
// other list. Each link is titled after the last part of its URL, or its host.
std::optional<std::vector<KestroLink>> kestro_link_parse_uri_list(std::string_view data);

// Hands the link to the link editor if that is installed. Otherwise writes a new file named after the title
// into the folder, never over an existing one and never outside it.
[[nodiscard]] bool kestro_link_file_create(const KestroLink& link, const std::string& folder);
