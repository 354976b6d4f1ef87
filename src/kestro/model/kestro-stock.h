// The program's own stock ids, each an alias of a themed icon.
#pragma once

constexpr const char* KESTRO_STOCK_DESKTOP = "kestro-desktop";
constexpr const char* KESTRO_STOCK_DOCUMENTS = "kestro-documents";
constexpr const char* KESTRO_STOCK_DOWNLOADS = "kestro-downloads";
constexpr const char* KESTRO_STOCK_HOME = "kestro-home";
constexpr const char* KESTRO_STOCK_MUSIC = "kestro-music";
constexpr const char* KESTRO_STOCK_PICTURES = "kestro-pictures";
constexpr const char* KESTRO_STOCK_PUBLIC = "kestro-public";
constexpr const char* KESTRO_STOCK_SHORTCUTS = "kestro-shortcuts";
constexpr const char* KESTRO_STOCK_TEMPLATES = "kestro-templates";
constexpr const char* KESTRO_STOCK_TRASH_EMPTY = "kestro-trash-empty";
constexpr const char* KESTRO_STOCK_TRASH_FULL = "kestro-trash-full";
constexpr const char* KESTRO_STOCK_VIDEOS = "kestro-videos";

// Registers the ids whose icon the theme can supply, and the built-in copy of the program's icon "Ostranel".
void kestro_stock_init();
