# Shared by the scripts that build the game's libraries from Debian's own source packages for
# another platform (web/build-deps.sh, packaging/windows/build-deps.sh). Sourced, not run.
#   candidate PACKAGE                 the version apt would install
#   deps_key PREFIX SOURCE:BINARY...  a cache folder name from PREFIX and each library's version
#   deps_cache_base NAME              $KELTO_..._CACHE or /var/cache/NAME (root) or ~/.cache/NAME
#   deps_open_cache NAME VARIABLE KEY takes the cache folder KEY of deps_cache_base NAME VARIABLE
#                                     (in $prefix, one build at a time): when it is complete,
#                                     prints it and ends the script; else empties it, makes a
#                                     work folder ($work) and enables the source lines
#   deps_close_cache                  marks $prefix complete and removes $work
#   enable_sources                    adds source lines for Debian's archive when there are none
#   fetch_sources SOURCE:BINARY...    apt-get source of each, into ./SOURCE/ of the current folder

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

candidate() { apt-cache policy "$1" | sed -n 's/^ *Candidate: //p'; }

deps_key() {
  local key=$1 s v
  shift
  for s in "$@"; do
    v=$(candidate "${s#*:}")
    [ -n "$v" ] && [ "$v" != "(none)" ] || { log "no version known for ${s#*:}"; return 1; }
    key+="_${s%%:*}-${v}"
  done
  echo "$key" | tr -c 'A-Za-z0-9._+\n-' '_'
}

deps_cache_base() {  # name, variable holding a chosen folder
  local name=$1 chosen=${!2:-}
  if [ -n "$chosen" ]; then
    echo "$chosen"
  elif [ -w /var/cache ]; then
    echo "/var/cache/$name"
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/$name"
  fi
}

deps_open_cache() {  # name, variable holding a chosen folder, key
  local base
  base=$(deps_cache_base "$1" "$2")
  prefix=$base/$3
  work=$base/work-$3
  mkdir -p "$base"
  # One build at a time; a second caller waits and then finds it done.
  exec 9> "$base/.lock"
  flock 9
  if [ -f "$prefix/.complete" ]; then
    log "reusing $prefix"
    echo "$prefix"
    exit 0
  fi
  log "building the libraries into $prefix"
  deps_started=$(date +%s)
  rm -rf "$prefix" "$work"
  mkdir -p "$work" "$prefix"
  enable_sources
}

deps_close_cache() {
  rm -rf "$work"
  touch "$prefix/.complete"
  log "built in $(($(date +%s) - deps_started)) s"
}

# Source lines for Debian's archive, from the binary lines configured here.
enable_sources() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' && return 0
  local list=/etc/apt/sources.list.d/kelto-deb-src.sources
  log "enabling Debian's source archive in $list"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$list" ] && continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /deb\.debian\.org/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*deb\.debian\.org.*\)$/Types: deb-src\nURIs-Line: \1\n/p' /etc/apt/sources.list \
        | awk '/^URIs-Line:/ { n = split($0, a, " "); o = 2;
                 if (a[2] ~ /^\[/) { while (a[o] !~ /\]$/) o++; o++ }
                 print "URIs: " a[o]; print "Suites: " a[o + 1]; s = "";
                 for (i = o + 2; i <= n; i++) s = s " " a[i]; print "Components:" s; next } { print }'
    fi
  } | $sudo tee "$list" > /dev/null
  $sudo apt-get update >&2
}

fetch_sources() {
  local s
  for s in "$@"; do
    log "fetching ${s%%:*} $(candidate "${s#*:}")"
    (mkdir -p "${s%%:*}" && cd "${s%%:*}" && apt-get source -q --only-source "${s%%:*}=$(candidate "${s#*:}")" >&2)
  done
}

# The unpacked source folder of SOURCE under WORK.
srcdir() { find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -n1; }
