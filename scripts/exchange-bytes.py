#!/usr/bin/env python3
"""Writes bench/exchange_floor_bytes.h from a trace of the trip page's calls.

    exchange-bytes.py TRACE ROUTE_PORT SEARCH_PORT KEY_PORT > exchange_floor_bytes.h

TRACE is strace's record of one trip page against bench_stub_servers
(strace -xx -s 1000000 -e trace=socket,setsockopt,connect,sendto,recvfrom,close).
Each of the page's connections becomes one RecordedExchange: its time-out,
its request cut into the same sends and the length and ends of its answer.
The ticket in a record request names the server's host and port; the port
is written as 0, which the stub servers do not read, so that the recording
is the same on whichever ports it was made.
The exchange floor replays them with a fixed sequence of calls; when the
page's calls no longer follow that sequence this script fails, naming the
difference, as bench/exchange_floor.c would then have to change with it.
"""
import re
import sys

RECEIVE_SIZE = 4096  # what every receive of the page asks for (its read-ahead buffer)
END_BYTES = 32  # kRecordedEndBytes
MOST_SENDS = 8  # kMostSends
HTTP_CLOSING_RECEIVES = 2  # the HTTP reader's receives that find the end

CALL = re.compile(r'^(\w+)\((\d+)?(.*)\) += (-?\d+)')
STRING = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')
PORT = re.compile(r'htons\((\d+)\)')
NAMES = ('route server', 'search server', 'map key service')


def fail(message):
    sys.exit('exchange-bytes: ' + message + ' (bench/exchange_floor.c replays a fixed sequence of calls)')


def payload(arguments):
    found = STRING.search(arguments)
    if not found:
        fail('no bytes in: ' + arguments[:80])
    return bytes.fromhex(found.group(1).replace('\\x', ''))


def read_connections(trace):
    """Each socket's calls from its creation to its close, in order."""
    connections, open_sockets = [], {}
    for line in trace:
        call = CALL.match(line)
        if not call:
            continue
        name, first, rest, result = call.group(1), call.group(2), call.group(3), int(call.group(4))
        if name == 'socket':
            if 'AF_INET, SOCK_STREAM|SOCK_CLOEXEC' not in rest:
                fail('a socket of another kind: ' + line.strip())
            open_sockets[result] = []
            connections.append(open_sockets[result])
            open_sockets[result].append(('socket', '', result))
        elif first is not None and int(first) in open_sockets:
            calls = open_sockets[int(first)]
            calls.append((name, rest, result))
            if name == 'close':
                del open_sockets[int(first)]
    if open_sockets:
        fail('a socket left open')
    return connections


def timeout_seconds(arguments):
    # A struct timeval as 16 bytes: tv_sec first, little-endian.
    return int.from_bytes(payload(arguments)[:8], 'little')


def exchange(calls, expected_port, name):
    expect = iter(calls)

    def next_call(wanted, option=None):
        call = next(expect, None)
        if call is None or call[0] != wanted or (option and not re.search(option, call[1])):
            fail('%s: expected %s %s, found %s' % (name, wanted, option or '', call))
        return call

    next_call('socket')
    linger = next_call('setsockopt', r'SO_LINGER, \{l_onoff=0, l_linger=0\}')
    receive = next_call('setsockopt', r'SO_RCVTIMEO')
    send = next_call('setsockopt', r'SO_SNDTIMEO')
    seconds = timeout_seconds(receive[1])
    if timeout_seconds(send[1]) != seconds or linger[2] != 0:
        fail(name + ': the receive and connect time-outs differ')
    connect = next_call('connect')
    port = PORT.search(connect[1])
    if connect[2] != 0 or not port or int(port.group(1)) != expected_port:
        fail('%s: the connection is not to port %d: %s' % (name, expected_port, connect))
    if timeout_seconds(next_call('setsockopt', r'SO_SNDTIMEO')[1]) != 0:
        fail(name + ': the connect time-out stays after connecting')

    until_close = name == NAMES[2]
    rest = list(expect)
    sends = [c for c in rest if c[0] == 'sendto']
    receives = [c for c in rest if c[0] == 'recvfrom']
    if [c[0] for c in rest] != ['sendto'] * len(sends) + ['recvfrom'] * len(receives) + ['close']:
        fail('%s: not sends, then receives, then close: %s' % (name, [c[0] for c in rest]))
    if not sends or len(sends) > MOST_SENDS:
        fail('%s: %d sends' % (name, len(sends)))
    request = b''
    for _, arguments, result in sends:
        piece = payload(arguments)
        if result != len(piece) or 'MSG_NOSIGNAL' not in arguments:
            fail(name + ': a send not whole or without MSG_NOSIGNAL')
        request += piece
    ticket_port = b'127.0.0.1\x00' + expected_port.to_bytes(2, 'big')
    if request.count(ticket_port) > 1 or (not until_close and request.count(ticket_port) != 1):
        fail('%s: the ticket\'s port is not found once' % name)
    request = request.replace(ticket_port, b'127.0.0.1\x00\x00\x00')
    answer = b''
    for _, arguments, result in receives:
        if not re.search(r'", %d, 0,' % RECEIVE_SIZE, arguments):
            fail('%s: a receive does not ask for %d bytes' % (name, RECEIVE_SIZE))
        answer += payload(arguments)
    closing = len(receives) - len([c for c in receives if c[2] > 0])
    if closing != (HTTP_CLOSING_RECEIVES if until_close else 0) or any(c[2] <= 0 for c in receives[:len(receives) - closing]):
        fail('%s: %d receives find the end' % (name, closing))
    return {'name': name, 'seconds': seconds, 'request': request,
            'sends': [c[2] for c in sends], 'until_close': until_close, 'answer': answer}


def c_string(data, indent='    '):
    """The bytes as C string literal lines, text where it is text."""
    lines, line = [], ''
    for byte in data:
        char = chr(byte)
        if char in '"\\?':
            piece = '\\' + char
        elif char == '\n':
            piece = '\\n'
        elif 32 <= byte < 127:
            piece = char
        else:
            piece = '\\%03o' % byte
        line += piece
        if len(line) >= 72 or char == '\n':
            lines.append(line)
            line = ''
    if line:
        lines.append(line)
    return '\n'.join('%s"%s"' % (indent, text) for text in lines)


def main():
    if len(sys.argv) != 5:
        sys.exit('usage: exchange-bytes.py TRACE ROUTE_PORT SEARCH_PORT KEY_PORT')
    with open(sys.argv[1], encoding='ascii') as trace:
        connections = read_connections(trace)
    ports = [int(p) for p in sys.argv[2:5]]
    if len(connections) != len(NAMES):
        fail('%d connections, not %d' % (len(connections), len(NAMES)))
    exchanges = [exchange(c, p, n) for c, p, n in zip(connections, ports, NAMES)]

    out = ['/* The trip page\'s three server exchanges against bench_stub_servers, as',
           ' * recorded from its own calls by scripts/exchange-bytes.py',
           ' * (make exchange-floor-bytes), the tickets\' port as 0; do not edit. */',
           '#pragma once', '', '#include "bench/recorded_exchange.h"', '']
    for number, x in enumerate(exchanges):
        out.append('/* %s: %d bytes in %d send(s) */' % (x['name'], len(x['request']), len(x['sends'])))
        out.append('static const char kRequest%d[%d] =' % (number, len(x['request'])))
        out.append(c_string(x['request']) + ';')
        out.append('')
    out.append('static const struct RecordedExchange kRecordedExchanges[%d] = {' % len(exchanges))
    for number, x in enumerate(exchanges):
        ends = min(END_BYTES, len(x['answer']))
        out.append('    {"%s", %d, kRequest%d, %d, {%s}, %d, %d,' % (
            x['name'], x['seconds'], number, len(x['sends']), ', '.join(map(str, x['sends'])),
            int(x['until_close']), len(x['answer'])))
        out.append(c_string(x['answer'][:ends], '     ') + ',')
        out.append(c_string(x['answer'][len(x['answer']) - ends:], '     ') + '},')
    out.append('};')
    print('\n'.join(out))


if __name__ == '__main__':
    main()
