# shellcheck shell=bash
# Sourced by the scripts that start nginx on 127.0.0.1 in front of our
# FastCGI responders (scripts/demo.sh, scripts/bench.sh). nginx starts no
# programs: our responder_pool runs them (start_responders), and starts
# another copy whenever one exits.
#
#   write_nginx_conf FILE PORT DOCUMENT_ROOT ERROR_LOG URL SOCKET [URL SOCKET ...]
#
# Each URL (one program) is passed to the FastCGI responders listening on
# the Unix socket SOCKET, with the variables a CGI program gets from
# lighttpd; everything else is a file under DOCUMENT_ROOT. nginx keeps its
# pid file and buffers in FOLDER/nginx beside FILE. Run as root, its workers
# run as $web_user:$web_group (lighttpd-conf.sh), like lighttpd.
#
#   nginx_program        prints the path of nginx, or fails saying so
#   start_responders POOL SOCKET PROGRAM
#                        runs POOL (bin/responder_pool) in the foreground with
#                        $fastcgi_processes copies of PROGRAM on SOCKET, in
#                        PROGRAM's folder, as $web_user when run as root
#   start_nginx FILE ERROR_LOG
#                        runs nginx in the foreground (put it in the
#                        background) with the settings FILE

# Debian installs nginx in /usr/sbin, which is not on a normal user's PATH.
nginx_program() {
  local dir
  if command -v nginx; then return 0; fi
  for dir in /usr/local/sbin /usr/sbin /sbin; do
    if [ -x "$dir/nginx" ]; then echo "$dir/nginx"; return 0; fi
  done
  echo "nginx is not installed (Debian package nginx; make deps installs it)" >&2
  return 1
}

write_nginx_conf() {
  local file=$1 port=$2 document_root=$3 error_log=$4
  shift 4
  local state locations="" url socket
  state="$(dirname "$file")/nginx"
  mkdir -p "$state"
  while [ $# -ge 2 ]; do
    url=$1 socket=$2
    shift 2
    locations+="
    location = $url {
      fastcgi_pass unix:$socket;
      include $state/fastcgi.params;
    }"
  done
  local user_line=""
  if [ "$(id -u)" -eq 0 ]; then
    # nginx keeps root in its workers unless told otherwise.
    user_line="user $web_user $web_group;"
  fi
  # What lighttpd tells a program, named as lighttpd names it.
  cat > "$state/fastcgi.params" <<'PARAMS'
fastcgi_param GATEWAY_INTERFACE CGI/1.1;
fastcgi_param SERVER_SOFTWARE nginx/$nginx_version;
fastcgi_param SERVER_PROTOCOL $server_protocol;
fastcgi_param SERVER_NAME $host;
fastcgi_param SERVER_ADDR $server_addr;
fastcgi_param SERVER_PORT $server_port;
fastcgi_param REMOTE_ADDR $remote_addr;
fastcgi_param REMOTE_PORT $remote_port;
fastcgi_param REQUEST_METHOD $request_method;
fastcgi_param REQUEST_URI $request_uri;
fastcgi_param REQUEST_SCHEME $scheme;
fastcgi_param QUERY_STRING $query_string;
fastcgi_param CONTENT_TYPE $content_type;
fastcgi_param CONTENT_LENGTH $content_length;
fastcgi_param SCRIPT_NAME $fastcgi_script_name;
fastcgi_param DOCUMENT_ROOT $document_root;
fastcgi_param REDIRECT_STATUS 200;
PARAMS
  cat > "$file" <<CONF
daemon off;
# One process, as lighttpd is one.
worker_processes 1;
pid $state/nginx.pid;
error_log $error_log;
$user_line
events {
  worker_connections 1024;
}
http {
  access_log off;
  client_body_temp_path $state/body;
  fastcgi_temp_path $state/fastcgi;
  proxy_temp_path $state/proxy;
  uwsgi_temp_path $state/uwsgi;
  scgi_temp_path $state/scgi;
  # The map key service takes map texts of up to 4 MiB a request.
  client_max_body_size 8m;
  # Image URLs carry their scrambled map text.
  large_client_header_buffers 4 32k;
  # A whole trip page in memory, as lighttpd holds it.
  fastcgi_buffer_size 64k;
  fastcgi_buffers 32 64k;
  types {
    text/html html;
    text/css css;
    text/javascript js;
    image/png png;
    image/svg+xml svg;
    image/x-icon ico;
  }
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port;
    root $document_root;
    # The files' types as lighttpd names them; the programs name their own.
    location / {
      index index.html;
      charset utf-8;
      # text/html has it without being named.
      charset_types text/css;
    }$locations
  }
}
CONF
}

start_nginx() {
  local nginx
  nginx=$(nginx_program) || return 1
  # -e: the error log from the start, before the settings are read (the
  # built-in one is under /var/log, which a normal user cannot write).
  exec "$nginx" -p "$(dirname "$1")/nginx" -c "$1" -e "$2"
}

start_responders() {
  local pool=("$1" --socket "$2" --processes "$fastcgi_processes" --directory "$(dirname "$3")" "$3")
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid="$web_user" --regid="$web_group" --clear-groups -- "${pool[@]}"
  fi
  exec "${pool[@]}"
}
