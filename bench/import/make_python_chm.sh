#!/usr/bin/env bash
# Builds the large real input of the import benchmark: the HTML pages of python3.11-doc with a
# contents file that lists every page (one book per folder, pages titled from their <title>),
# compiled into python.chm with chmcmd.
#
#     bench/import/make_python_chm.sh [HTML-FOLDER] [OUT-FOLDER]
#     build/bench/import/bench_import OUT-FOLDER/python.chm
set -euo pipefail
src=${1:-/usr/share/doc/python3.11/html}
out=${2:-$PWD/python-chm}
[ -d "$src" ] || { echo "no $src: install python3.11-doc" >&2; exit 1; }
command -v chmcmd >/dev/null || { echo "chmcmd is missing: install fp-utils" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
# Pages and pictures only; the page sources and downloads are not part of the help.
(cd "$src" && find . -type f \( -name "*.html" -o -name "*.png" -o -name "*.gif" -o -name "*.jpg" -o -name "*.css" \) \
   -not -path './_sources/*' -not -path './_downloads/*' -exec cp -L --parents -t "$out" {} +)
python3 - "$out" <<'PY'
import html, os, re, sys
out = sys.argv[1]
pages = sorted(os.path.relpath(os.path.join(d, f), out)
               for d, _, files in os.walk(out) for f in files if f.endswith('.html'))
def title(path):
    with open(os.path.join(out, path), encoding='utf-8', errors='replace') as f:
        m = re.search(r'<title>(.*?)</title>', f.read(), re.S)
    return html.unescape(re.sub(r'\s+', ' ', m.group(1))).strip() if m else path
def entry(name, local=None):
    s = '<LI> <OBJECT type="text/sitemap">\n<param name="Name" value="%s">\n' % html.escape(name)
    if local:
        s += '<param name="Local" value="%s">\n' % html.escape(local)
    return s + '</OBJECT>\n'
lines = ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n<HTML>\n<HEAD>\n</HEAD><BODY>\n<UL>\n']
folder = None
for page in pages:
    d = os.path.dirname(page)
    if d != folder:
        if folder:
            lines.append('</UL>\n')
        folder = d
        if d:
            lines.append(entry(d))
            lines.append('<UL>\n')
    lines.append(entry(title(page), page))
if folder:
    lines.append('</UL>\n')
lines.append('</UL>\n</BODY></HTML>\n')
with open(os.path.join(out, 'python.hhc'), 'w', encoding='utf-8') as f:
    f.writelines(lines)
files = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs
               if not f.endswith(('.hhc', '.hhp')))
with open(os.path.join(out, 'python.hhp'), 'w', encoding='utf-8', newline='\r\n') as f:
    f.write('[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=python.chm\nContents file=python.hhc\n'
            'Default topic=index.html\nLanguage=0x409 English (United States)\nTitle=Python 3.11 documentation\n\n[FILES]\n')
    f.write('\n'.join(files) + '\n')
print('%d pages, %d files' % (len(pages), len(files)))
PY
(cd "$out" && chmcmd python.hhp > chmcmd.log 2>&1) || true
# chmcmd reports links to anchors it cannot find as "Error: Anchor ... undefined" and
# compiles on; other errors, or no .chm, mean the compile failed.
if [ ! -s "$out/python.chm" ] || grep '^Error:' "$out/chmcmd.log" | grep -qv 'Anchor .* undefined'; then
  tail -n 20 "$out/chmcmd.log" >&2
  exit 1
fi
ls -l "$out/python.chm"
