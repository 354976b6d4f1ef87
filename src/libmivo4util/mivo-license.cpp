/*
 * Returns the notice for a license, translated through the GETTEXT_PACKAGE domain. The domain is
 * first told to answer in UTF-8, then a literal is picked by type and looked up, and the literal
 * itself comes back when it has no translation.
 */
#include <glib/gi18n-lib.h>

#include "libmivo4util/mivo-i18n.h"

// The result is the literal or memory of gettext, so the caller must neither change nor free it.
// Its language follows the messages locale at the time of the call.
const char* mivo_get_license_text(MivoLicenseTextType type) {
  // This has to come before the lookups below: gettext otherwise converts a translation to the
  // character set of the locale, which need not be UTF-8. Repeating it costs little, as the
  // binding is made once.
  _mivo_i18n_init();
  switch (type) {
    case MIVO_LICENSE_TEXT_BSD:
      // The adjacent literals join into one string, and that whole string is the key into the
      // catalogue. Change one character, even a space or a line break, and existing translations
      // no longer match.
      return _(
          "Redistribution and use in source and binary forms, with or without\n"
          "modification, are permitted provided that the following conditions\n"
          "are met:\n"
          "\n"
          "1. Redistributions of source code must retain the above copyright\n"
          "   notice, this list of conditions and the following disclaimer.\n"
          "2. Redistributions in binary form must reproduce the above copyright\n"
          "   notice, this list of conditions and the following disclaimer in the\n"
          "   documentation and/or other materials provided with the distribution.\n"
          "\n"
          "THIS SOFTWARE IS PROVIDED BY THE AUTHOR ``AS IS'' AND ANY EXPRESS OR\n"
          "IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES\n"
          "OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED.\n"
          "IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR ANY DIRECT, INDIRECT,\n"
          "INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT\n"
          "NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,\n"
          "DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY\n"
          "THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT\n"
          "(INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF\n"
          "THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n");
    case MIVO_LICENSE_TEXT_GPL:
      return _(
          "This program is free software; you can redistribute it and/or modify it\n"
          "under the terms of the GNU General Public License as published by the Free\n"
          "Software Foundation; either version 2 of the License, or (at your option)\n"
          "any later version.\n"
          "\n"
          "This program is distributed in the hope that it will be useful, but WITHOUT\n"
          "ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or\n"
          "FITNESS FOR A PARTICULAR PURPOSE.  See the GNU General Public License for\n"
          "more details.\n"
          "\n"
          "You should have received a copy of the GNU General Public License along with\n"
          "this program; if not, write to the Free Software Foundation, Inc.,\n"
          "51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA.\n");
    // MIVO_LICENSE_TEXT_LGPL lands here, and so does a number outside the enum, so there is a text
    // for any argument.
    default:
      return _(
          "This library is free software; you can redistribute it and/or\n"
          "modify it under the terms of the GNU Library General Public\n"
          "License as published by the Free Software Foundation; either\n"
          "version 2 of the License, or (at your option) any later version.\n"
          "\n"
          "This library is distributed in the hope that it will be useful,\n"
          "but WITHOUT ANY WARRANTY; without even the implied warranty of\n"
          "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU\n"
          "Library General Public License for more details.\n"
          "\n"
          "You should have received a copy of the GNU Library General Public\n"
          "License along with this library; if not, write to the Free Software\n"
          "Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA.\n");
  }
}
