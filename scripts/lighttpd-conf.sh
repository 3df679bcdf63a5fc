# Sourced by the scripts that start lighttpd on 127.0.0.1 in front of our
# programs (scripts/demo.sh, scripts/bench.sh, scripts/load.sh).
#
#   write_lighttpd_conf FILE PORT DOCUMENT_ROOT ERROR_LOG ENTRY...
#
# Each ENTRY is either URL PATH, served as CGI: a URL ending in "/" maps a
# folder of programs, any other URL one program; or --fastcgi URL PROGRAM:
# lighttpd starts $fastcgi_processes (4) copies of PROGRAM as FastCGI
# responders, each on a socket of its own in FOLDER/sockets beside FILE, in
# the program's folder, and starts another when one exits. A FastCGI URL
# inside a CGI folder is served by FastCGI. The settings and data files
# beside the programs are never run or sent. Run as root, lighttpd drops to
# $web_user:$web_group, whom the responders run as too; the caller hands
# that user the folders the programs write (the sockets' folder is handed
# over here).
#
#   lighttpd_program     prints the path of lighttpd, or fails saying so
#   as_web_user CMD...   runs CMD as the user the CGI programs run as
#   is_fastcgi_responder PROGRAM   PROGRAM was built with libfcgi's
#                        responder loop (it answers as CGI otherwise)

web_user=nobody
web_group=nogroup
fastcgi_processes=${fastcgi_processes:-4}

# Debian installs lighttpd in /usr/sbin, which is not on a normal user's
# PATH.
lighttpd_program() {
  local dir
  if command -v lighttpd; then return 0; fi
  for dir in /usr/local/sbin /usr/sbin /sbin; do
    if [ -x "$dir/lighttpd" ]; then echo "$dir/lighttpd"; return 0; fi
  done
  echo "lighttpd is not installed (Debian package lighttpd; make deps installs it)" >&2
  return 1
}

as_web_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$web_user" --regid="$web_group" --clear-groups -- "$@"
  else
    "$@"
  fi
}

# libfcgi's accept call is linked into every responder; a static link
# keeps its name in the symbol table, a dynamic one among the imports.
is_fastcgi_responder() {
  LC_ALL=C grep -qa 'FCGX_Accept' "$1"
}

write_lighttpd_conf() {
  local file=$1 port=$2 document_root=$3 error_log=$4
  shift 4
  local aliases="" pattern="" fastcgi="" url path sockets
  sockets="$(dirname "$file")/sockets"
  while [ $# -ge 2 ]; do
    if [ "$1" = --fastcgi ]; then
      url=$2 path=$3
      shift 3
      mkdir -p "$sockets"
      [ "$(id -u)" -ne 0 ] || chown "$web_user:$web_group" "$sockets"
      # check-local: the URL names no file under the document root.
      fastcgi+="${fastcgi:+,
}  \"$url\" => ((\"socket\" => \"$sockets/$(basename "$path").socket\", \"bin-path\" => \"$path\",
    \"max-procs\" => $fastcgi_processes, \"check-local\" => \"disable\"))"
      continue
    fi
    url=$1 path=$2
    shift 2
    aliases+="${aliases:+, }\"$url\" => \"$path\""
    # The regular expression matches a folder's URLs by prefix, a program's
    # URL whole.
    case $url in
      */) pattern+="${pattern:+|}${url#/}" ;;
      *) pattern+="${pattern:+|}${url#/}\$" ;;
    esac
  done
  local cgi_block=""
  if [ -n "$pattern" ]; then
    cgi_block="alias.url = ($aliases)
\$HTTP[\"url\"] =~ \"^/($pattern)\" {
  cgi.assign = (\"\" => \"\")
  # The programs' settings and data lie beside them: never run or send them.
  url.access-deny = (\".ini\", \".sqlite\", \".secret\")
}"
  fi
  local user_line=""
  if [ "$(id -u)" -eq 0 ]; then
    # lighttpd keeps root unless told otherwise; the CGI programs run
    # unprivileged.
    user_line="server.username = \"$web_user\"
server.groupname = \"$web_group\""
  fi
  cat > "$file" <<CONF
server.modules = ("mod_access", "mod_alias", "mod_cgi", "mod_fastcgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$document_root"
server.errorlog = "$error_log"
index-file.names = ("index.html")
# Scrambled map texts in image URLs decode to control bytes; the image
# service reads them with bounds.
server.http-parseopts = ("url-ctrls-reject" => "disable")
$user_line
$cgi_block
fastcgi.server = (
$fastcgi
)
mimetype.assign = (
  ".html" => "text/html; charset=utf-8",
  ".css" => "text/css; charset=utf-8",
  ".js" => "text/javascript",
  ".png" => "image/png",
  ".svg" => "image/svg+xml",
  ".ico" => "image/x-icon"
)
CONF
}
