/*
 * Moves numbers and pointers in and out of a GValue by switching on its fundamental type, so that
 * derived enumerations, flags, boxed and object types need no cases of their own. Integers of
 * every width travel as gint64 and reals as double; the templates in value.h cast to and from the
 * caller's type.
 */
#include "glue/value.h"

namespace glue::detail {

bool is_number(GType type) {
  const GType fundamental = G_TYPE_FUNDAMENTAL(type);
  // GLib's fundamental types from G_TYPE_CHAR to G_TYPE_DOUBLE are the booleans, integers,
  // enumerations, flags and reals. G_TYPE_GTYPE derives from the pointer type, outside that range,
  // and needs its own test.
  return (fundamental >= G_TYPE_CHAR && fundamental <= G_TYPE_DOUBLE) || type == G_TYPE_GTYPE;
}

gint64 get_integer(const GValue* value) {
  switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_BOOLEAN: return g_value_get_boolean(value);
    case G_TYPE_CHAR: return g_value_get_schar(value);
    case G_TYPE_UCHAR: return g_value_get_uchar(value);
    case G_TYPE_INT: return g_value_get_int(value);
    case G_TYPE_UINT: return g_value_get_uint(value);
    case G_TYPE_LONG: return g_value_get_long(value);
    case G_TYPE_ULONG: return static_cast<gint64>(g_value_get_ulong(value));
    case G_TYPE_INT64: return g_value_get_int64(value);
    // A number above G_MAXINT64 turns negative here, and casting back to guint64 restores it: 2^64
    // - 1 travels as -1.
    case G_TYPE_UINT64: return static_cast<gint64>(g_value_get_uint64(value));
    case G_TYPE_ENUM: return g_value_get_enum(value);
    case G_TYPE_FLAGS: return g_value_get_flags(value);
    // Meant for a GType; a float or double has to go through get_real.
    default: return static_cast<gint64>(g_value_get_gtype(value));
  }
}

void set_integer(GValue* value, gint64 number) {
  switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_BOOLEAN: return g_value_set_boolean(value, number != 0);
    case G_TYPE_CHAR: return g_value_set_schar(value, static_cast<gint8>(number));
    // Narrowing keeps the low bits: 300 is stored as 44.
    case G_TYPE_UCHAR: return g_value_set_uchar(value, static_cast<guchar>(number));
    case G_TYPE_INT: return g_value_set_int(value, static_cast<gint>(number));
    case G_TYPE_UINT: return g_value_set_uint(value, static_cast<guint>(number));
    case G_TYPE_LONG: return g_value_set_long(value, static_cast<glong>(number));
    case G_TYPE_ULONG: return g_value_set_ulong(value, static_cast<gulong>(number));
    case G_TYPE_INT64: return g_value_set_int64(value, number);
    case G_TYPE_UINT64: return g_value_set_uint64(value, static_cast<guint64>(number));
    case G_TYPE_ENUM: return g_value_set_enum(value, static_cast<gint>(number));
    case G_TYPE_FLAGS: return g_value_set_flags(value, static_cast<guint>(number));
    default: return g_value_set_gtype(value, static_cast<GType>(number));
  }
}

double get_real(const GValue* value) {
  return G_VALUE_HOLDS_FLOAT(value) ? g_value_get_float(value) : g_value_get_double(value);
}

void set_real(GValue* value, double number) {
  if (G_VALUE_HOLDS_FLOAT(value))
    g_value_set_float(value, static_cast<float>(number));
  else
    g_value_set_double(value, number);
}

void set_pointer(GValue* value, const void* pointer) {
  switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_STRING: return g_value_set_string(value, static_cast<const char*>(pointer));
    case G_TYPE_BOXED: return g_value_set_boxed(value, pointer);
    // Keeps only the address, whereas strings and boxed values are copied and objects referenced,
    // so the target must outlive its use through the value.
    case G_TYPE_POINTER: return g_value_set_pointer(value, const_cast<void*>(pointer));
    // Values declared with an interface type also end up here, as their fundamental type is
    // G_TYPE_INTERFACE.
    default: return g_value_set_object(value, const_cast<void*>(pointer));
  }
}

}  // namespace glue::detail
