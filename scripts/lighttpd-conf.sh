# Sourced by the scripts that start lighttpd on 127.0.0.1 in front of our
# CGI programs (scripts/demo.sh, scripts/bench.sh, scripts/load.sh).
#
#   write_lighttpd_conf FILE PORT DOCUMENT_ROOT ERROR_LOG URL PATH [URL PATH ...]
#
# Each URL is served from PATH as a CGI program: a URL ending in "/" maps a
# folder of programs, any other URL one program. The settings and data files
# beside the programs are never run or sent. Run as root, lighttpd drops to
# $web_user:$web_group; the caller hands that user the folders the programs
# write.
#
#   lighttpd_program     prints the path of lighttpd, or fails saying so
#   as_web_user CMD...   runs CMD as the user the CGI programs run as

web_user=nobody
web_group=nogroup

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

write_lighttpd_conf() {
  local file=$1 port=$2 document_root=$3 error_log=$4
  shift 4
  local aliases="" pattern="" url path
  while [ $# -ge 2 ]; do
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
  local user_line=""
  if [ "$(id -u)" -eq 0 ]; then
    # lighttpd keeps root unless told otherwise; the CGI programs run
    # unprivileged.
    user_line="server.username = \"$web_user\"
server.groupname = \"$web_group\""
  fi
  cat > "$file" <<CONF
server.modules = ("mod_access", "mod_alias", "mod_cgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$document_root"
server.errorlog = "$error_log"
index-file.names = ("index.html")
# Scrambled map texts in image URLs decode to control bytes; the image
# service reads them with bounds.
server.http-parseopts = ("url-ctrls-reject" => "disable")
$user_line
alias.url = ($aliases)
\$HTTP["url"] =~ "^/($pattern)" {
  cgi.assign = ("" => "")
  # The programs' settings and data lie beside them: never run or send them.
  url.access-deny = (".ini", ".sqlite", ".secret")
}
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
