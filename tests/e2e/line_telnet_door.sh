#!/bin/sh
# A BBS in miniature for the telnet client test. socat runs this for the
# connection it accepted (EXEC with nofork: the socket is on standard input
# and output); it hands the connection to vanto as a BBS does: the socket
# moves to descriptor 3 and is named in DOOR32.SYS, and the door gets no
# sysop's screen or keyboard.
# usage: line_telnet_door.sh VANTO DATA_DIRECTORY
vanto=$1
dir=$2
exec 3<&0 0</dev/null 1>/dev/null
printf '2\r\n3\r\n38400\r\nTest BBS\r\n1\r\nJohn Smith\r\nNeo\r\n100\r\n45\r\n1\r\n1\r\n' >"$dir/DOOR32.SYS"
cd "$dir" || exit 1
exec "$vanto" "/T:$dir"
