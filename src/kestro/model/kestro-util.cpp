/*
 * Writes file times as text, reads them from text, recognises URI schemes and finds the screen and
 * window that a dialog belongs to. The helpers keep no state of their own. A time is split into
 * local fields, matched to a UTF-8 pattern by its age in calendar days, and formatted in the
 * locale's encoding before the result is turned back into UTF-8.
 */
#include "kestro/model/kestro-util.h"

#include "glue/glue.h"

namespace {

// Days since 1970-01-01 for the calendar date alone: timegm reads the fields as UTC, where a day
// has 86400 seconds, so daylight saving cannot shift the count. 1970-01-03 gives 2 at any hour.
int day_number(const tm& time) {
  tm midnight{};
  midnight.tm_year = time.tm_year;
  midnight.tm_mon = time.tm_mon;
  midnight.tm_mday = time.tm_mday;
  return static_cast<int>(timegm(&midnight) / (24 * 60 * 60));
}

// In UTF-8.
const char* time_format(const tm& time, KestroDateStyle style) {
  if (style == KESTRO_DATE_STYLE_LONG) return "%c";
  if (style == KESTRO_DATE_STYLE_ISO) return "%Y-%m-%d %H:%M:%S";

  const time_t now = ::time(nullptr);
  tm today{};
  localtime_r(&now, &today);
  const gint64 days_ago = gint64{day_number(today)} - day_number(time);
  const bool simple = style == KESTRO_DATE_STYLE_SIMPLE;
  // Translators: the codes in these texts are those of strftime.
  if (days_ago == 0) return simple ? _("Today") : _("Today at %X");
  if (days_ago == 1) return simple ? _("Yesterday") : _("Yesterday at %X");
  // Two to six days back a weekday name is unambiguous. Seven days back, or a date in the future
  // with its negative count, falls through to the full date.
  if (days_ago > 1 && days_ago < 7) return simple ? "%A" : _("%A at %X");
  return simple ? "%x" : _("%x at %X");
}

}  // namespace

std::string kestro_util_humanize_file_time(time_t time, KestroDateStyle style) {
  tm local{};
  if (time == 0 || !localtime_r(&time, &local)) return _("Unknown");

  // strftime speaks the locale's encoding, which need not be UTF-8.
  const std::string format =
      glue::take_string(g_locale_from_utf8(time_format(local, style), -1, nullptr, nullptr, nullptr));
  std::string text(format.size() + 256, '\0');
  text.resize(strftime(text.data(), text.size(), format.c_str(), &local));
  return glue::take_string(g_locale_to_utf8(text.c_str(), -1, nullptr, nullptr, nullptr));
}

time_t kestro_util_time_from_rfc3339(const std::string& text) {
  tm local{};
  if (!strptime(text.c_str(), "%FT%T", &local)) return 0;
  local.tm_isdst = -1;  // the text does not say
  return mktime(&local);
}

bool kestro_util_looks_like_an_uri(std::string_view text) {
  if (text.empty() || !g_ascii_isalpha(text.front())) return false;
  for (const char c : text)
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return c == ':';
  return false;
}

GdkScreen* kestro_util_parse_parent(gpointer parent, GtkWindow** toplevel) {
  if (toplevel) *toplevel = nullptr;
  if (!parent) return gdk_screen_get_default();
  if (GDK_IS_SCREEN(parent)) return GDK_SCREEN(parent);

  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(parent));
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(parent));
  if (toplevel && GTK_IS_WINDOW(window)) {
    // The window may be destroyed while the loop runs; the caller then gets null instead of a
    // dangling pointer.
    const glue::Weak<GtkWindow> survivor(GTK_WINDOW(window));
    gtk_widget_show_now(window);  // runs the main loop
    *toplevel = survivor.get();
  }
  return screen;
}

GdkScreen* kestro_gdk_screen_get_active() {
  return gdk_screen_get_default();
}
