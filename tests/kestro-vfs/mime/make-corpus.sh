#!/bin/sh
# Writes a corpus of files of many types into the folder given: real files made by the usual tools, and
# small ones written here. Each real file also comes without a suffix, with a wrong one and in upper case.
set -eu
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Copies a made file under its own name and the variants that only its content can tell apart.
variants() {
  file=$1
  base=${file%%.*}
  suffix=${file#"$base"}
  upper=$(printf '%s' "$suffix" | tr '[:lower:]' '[:upper:]')
  cp "$file" "$out/$file"
  cp "$file" "$out/$base-no-suffix"
  cp "$file" "$out/$base-wrong.dat"
  cp "$file" "$out/$base-UPPER$upper"
}

# Text files that their names type.
printf 'int main(void) { return 0; }\n' >main.c
gcc -c main.c -o object.o
gcc main.c -o program
gcc -shared -fPIC main.c -o library.so
ar rc archive.a object.o
for file in object.o program library.so archive.a; do variants "$file"; done

# Archives and compressed files.
mkdir -p tree/sub
printf 'first\n' >tree/a.txt
printf 'second\n' >tree/sub/b.txt
tar cf archive.tar tree
gzip -9nc archive.tar >archive.tar.gz
gzip -9nc archive.tar >archive.tgz
gzip -9nc tree/a.txt >single.gz
bzip2 -9c archive.tar >archive.tar.bz2
bzip2 -9c tree/a.txt >single.bz2
xz -c archive.tar >archive.tar.xz
xz -c tree/a.txt >single.xz
xz --format=lzma -c tree/a.txt >single.lzma
zstd -q -c archive.tar >archive.tar.zst
zstd -q -c tree/a.txt >single.zst
lz4 -q -c tree/a.txt >single.lz4
zip -qr archive.zip tree
cp archive.zip archive.jar
for file in archive.tar archive.tar.gz archive.tgz single.gz archive.tar.bz2 single.bz2 archive.tar.xz \
  single.xz single.lzma archive.tar.zst single.zst single.lz4 archive.zip; do variants "$file"; done
cp archive.jar "$out/"
cp archive.tar "$out/backup"
mkdir -p package/DEBIAN
printf 'Package: sample\nVersion: 1.0\nArchitecture: all\nMaintainer: Nobody <nobody@example.org>\nDescription: A sample\n' \
  >package/DEBIAN/control
dpkg-deb -Zgzip --root-owner-group -b package sample.deb >/dev/null
variants sample.deb

# Images and documents.
convert -size 40x30 gradient:red-blue picture.png
for format in jpg gif bmp tiff ico webp xpm xbm pcx tga sgi psd miff pam ppm pgm pbm ras \
  wbmp xwd jp2 hdr dds fits; do
  convert picture.png "picture.$format"
  variants "picture.$format"
done
variants picture.png
convert picture.png "$out/IMAGE.PNG"
convert picture.png "$out/Photo.JPG"

# Other programs' data.
printf 'msgid "a"\nmsgstr "b"\n' >messages.po
msgfmt -o messages.mo messages.po
variants messages.mo
cp messages.po "$out/"
sqlite3 data.sqlite 'create table t (a); insert into t values (1);'
variants data.sqlite
openssl req -x509 -newkey rsa:1024 -nodes -keyout key.pem -out cert.pem -days 1 -subj /CN=sample 2>/dev/null
openssl x509 -in cert.pem -outform der -out cert.der
cp cert.pem "$out/cert.pem"
cp cert.pem "$out/cert.crt"
cp key.pem "$out/private.key"
cp cert.der "$out/cert.der"

# An MPEG transport stream: its sync byte every 188 bytes is all that tells it from a message catalog.
i=0
while [ $i -lt 200 ]; do
  printf '\107\037\377\020'
  head -c 184 /dev/zero
  i=$((i + 1))
done >test.ts
cp test.ts "$out/test.ts"
cp test.ts "$out/stream"
printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="de">\n</TS>\n' \
  >"$out/app_de.ts"

# A disc image, whose signature lies far beyond the first block.
head -c 32769 /dev/zero >disc.iso
printf 'CD001\001' >>disc.iso
head -c 2042 /dev/zero >>disc.iso
cp disc.iso "$out/disc.iso"
cp disc.iso "$out/disc"

# Signatures written by hand.
cd "$out"
printf 'RIFF\044\000\000\000WAVEfmt \020\000\000\000\001\000\001\000\100\037\000\000\200\076\000\000\002\000\020\000data\000\000\000\000' >sound.wav
cp sound.wav sound
printf 'RIFF\044\000\000\000AVI LIST' >movie.avi
printf 'OggS\000\002\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\001\036\001vorbis' >sound.ogg
printf 'fLaC\000\000\000\042' >sound.flac
cp sound.flac flac-no-suffix
printf 'ID3\003\000\000\000\000\000\000' >sound.mp3
printf 'MThd\000\000\000\006\000\000\000\001\000\140' >tune.mid
cp tune.mid tune
printf '\000\000\000\030ftypmp42\000\000\000\000mp42isom' >movie.mp4
printf '\032\105\337\243\223\102\202\210matroska' >movie.mkv
printf '\032\105\337\243\223\102\202\210matroska' >movie
printf '%%PDF-1.4\n%%\342\343\317\323\n' >hand.pdf
printf '%%PDF-1.4\n' >hand-pdf
printf '%%!PS-Adobe-3.0\n' >hand.ps
printf 'GIF89a\001\000\001\000' >tiny.gif
printf '\377\330\377\340\000\020JFIF\000' >tiny.jpeg
printf '\177ELF\002\001\001\000' >elf-start
printf 'BZh91AY&SY' >fake.bz2
printf '\375\067\172\130\132\000' >fake.xz
printf 'PK\003\004\024\000\000\000' >fake.zip
printf '7z\274\257\047\034\000\004' >archive.7z
printf 'Rar!\032\007\000' >archive.rar
printf '\xed\xab\xee\xdb\003\000' >package.rpm
printf '\312\376\272\276\000\000\000\062' >Main.class
printf '\000asm\001\000\000\000' >module.wasm
printf 'wOFF\000\001\000\000' >font.woff
printf 'wOF2\000\001\000\000' >font.woff2
printf '\000\001\000\000\000\014\000\200\000\003' >font.ttf
printf 'OTTO\000\012\000\200' >font.otf
printf 'SQLite format 3\000' >hand.db
printf '\320\317\021\340\241\261\032\341' >old.doc
printf '\320\317\021\340\241\261\032\341' >old.xls
printf '{\\rtf1\\ansi hello}\n' >letter.rtf
printf '\211HDF\r\n\032\n' >data.h5
printf 'MZ\220\000\003\000' >tool.exe
printf '\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03' >gz-start
printf 'BM\066\000\000\000' >tiny.bmp
printf '\x00\x00\x01\xba\x44\x00' >movie.mpg
printf '\x00\x00\x01\xba\x44\x00' >movie.mpeg
printf 'FWS\x0a' >flash.swf
printf '#!/bin/sh\necho hello\n' >script
printf '#!/bin/sh\necho hello\n' >script.sh
printf '#!/usr/bin/env python3\nprint("hello")\n' >tool
printf '#!/usr/bin/env python3\nprint("hello")\n' >tool.py
printf '#!/usr/bin/perl\nprint "hello";\n' >tool.pl
printf '#!/usr/bin/env ruby\nputs "hello"\n' >tool.rb
printf '<?xml version="1.0"?>\n<root/>\n' >data
printf '<?xml version="1.0"?>\n<root/>\n' >data.xml
printf '<!DOCTYPE html>\n<html><body></body></html>\n' >page
printf '<!DOCTYPE html>\n<html><body></body></html>\n' >page.html
printf '<!DOCTYPE html>\n<html><body></body></html>\n' >PAGE.HTM
printf '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n' >drawing.svg
printf '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n' >drawing
printf '<?xml version="1.0"?>\n<html xmlns="http://www.w3.org/1999/xhtml"></html>\n' >page.xhtml
printf 'From someone@example.org Mon Jan  1 00:00:00 2024\nSubject: hi\n\nhello\n' >mailbox
printf '[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n' >tool.desktop

# Keys and signatures share one suffix with plain text.
printf -- '-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQENBF\n-----END PGP PUBLIC KEY BLOCK-----\n' >key.asc
printf -- '-----BEGIN PGP SIGNATURE-----\n\niQEzBA\n-----END PGP SIGNATURE-----\n' >signature.asc
printf -- '-----BEGIN PGP MESSAGE-----\n\nhQEMA\n-----END PGP MESSAGE-----\n' >message.asc
printf 'just some words\n' >notes.asc

# Suffixes that several types share, with content of one kind or another.
printf 'some words\n' >text.mo
printf 'digraph g { a -> b; }\n' >graph.dot
printf '\320\317\021\340\241\261\032\341' >template.dot
printf '\320\317\021\340\241\261\032\341' >slides.pot
printf 'OggS\000\002\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\001\036\001vorbis' >sound.oga
printf 'OggS\000\002\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\001\023OpusHead' >sound.opus
printf 'OggS\000\002\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\001\052\200theora' >movie.ogg
printf 'OggS\000\002\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\001\120Speex   ' >voice.spx
printf '#EXTM3U\n#EXTINF:1,a\na.mp3\n' >list.m3u
printf '#EXTM3U\n#EXT-X-VERSION:3\n' >stream.m3u8
printf 'a.mp3\n' >plain.m3u
printf 'IWAD\002\000\000\000' >game.wad
printf 'PWAD\002\000\000\000' >patch.wad
printf 'use Test::More;\nok(1);\n' >check.t
printf 'some words\n' >module.mod
printf 'BLENDER-v279' >scene.blend
printf 'AT&TFORM\000\000\000\000DJVU' >book.djvu
printf 'AT&TFORM\000\000\000\000DJVM' >book.djv
printf '\066\004\000\010' >console.psf
printf '\001fcp\000\000' >bitmap.pcf
printf 'PAR2\000PKT\000' >repair.par2
printf '# a model\nv 0 0 0\n' >model.obj
printf '[Unit]\nDescription=x\n' >unit.service
printf '[D-BUS Service]\nName=org.example\n' >bus.service
printf '<?xml version="1.0"?>\n<interface/>\n' >form.ui
printf '\377\373\220\000' >sound.mp2
cp "$work/program" tool.appimage
cp "$work/data.sqlite" base.kexi
printf -- '-----BEGIN PGP MESSAGE-----\n\nhQEMA\n-----END PGP MESSAGE-----\n' >secret.gpg
printf '\205\001\014\003' >secret.pgp
printf '[Script Info]\nTitle: x\n' >subtitles.ass
printf '<SAMI><BODY></BODY></SAMI>\n' >subtitles.smi

# Names that the data lists as they are, in any case.
for name in Makefile makefile GNUmakefile README README.md Readme COPYING CMakeLists.txt cmakelists.TXT \
  ChangeLog AUTHORS INSTALL meson.build meson_options.txt pom.xml NEWS configure.ac SConstruct \
  Gemfile Rakefile Dockerfile Kconfig; do
  printf 'some words\n' >"$name"
done
printf 'some words\n' >main.C
printf 'some words\n' >main.cpp
printf 'some words\n' >README.TXT
printf '\000\001\002core' >core

# Text whose type only its name gives.
for suffix in c h cc cxx hpp hh py pyw pl pm rb js mjs json jsonld css scss sass less md markdown rst \
  tex latex bib sty cls txt text log csv tsv ini yaml yml toml rs go java kt kts swift php lua tcl sql \
  diff patch srt vtt ics vcf ldif po pot m4 awk el scm hs lhs ml mli f f90 f95 pas pp adb ads d vala vapi \
  cs vb bat cmd ps1 asm s S cmake gradle groovy scala clj erl hrl ex exs dart r jl nim zig m mm \
  coffee ts tsx jsx vue svelte graphql proto thrift dtd xsl xslt xsd rng wsdl rss atom opml gpx kml \
  sgml ass ssa sub lrc nfo theme desktop service rules list conf cfg spec ebuild lisp sml v vhd vhdl \
  qml ui glade gltf geojson ipynb sh bash zsh csh ksh fish mak mk am in cmakecache; do
  printf 'some words\n' >"sample.$suffix"
done

# Text in other encodings and no text at all.
printf 'caf\351 cr\350me\n' >latin1
printf 'caf\303\251 cr\303\250me\n' >utf8
printf 'a\tb\r\nc\fd\n' >layout
printf '\001\002\003\004binary' >blob
printf '\001\002\003\004binary' >blob.unheard-of
printf '\001\002\003\004binary' >'odd name.with space'
printf 'plain words\n' >'odd name.with space.txt'
: >empty
: >empty.png
: >empty.ts
: >empty.unheard-of
