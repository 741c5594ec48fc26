#!/usr/bin/env python3
"""Serves the page's folder over HTTP on 127.0.0.1, sending a file's precompressed copy
(FILE.br, FILE.gz) with its Content-Encoding when the browser accepts that encoding.
Prints "port N" once it listens.
    serve.py SITE_DIR [PORT] [--encodings br,gzip]   (PORT 0: any free port; the encodings in the
                                                      order they are preferred; "none" for raw)"""
import argparse
import functools
import http.server
import os
import sys

SUFFIX = {'br': '.br', 'gzip': '.gz'}


class Handler(http.server.SimpleHTTPRequestHandler):
    encodings = ['br', 'gzip']
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.data': 'application/octet-stream'})

    def accepted(self):
        header = self.headers.get('Accept-Encoding', '')
        return {part.split(';')[0].strip() for part in header.split(',')}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if os.path.isfile(path):
            accepted = self.accepted()
            for encoding in self.encodings:
                copy = path + SUFFIX[encoding]
                if encoding in accepted and os.path.isfile(copy):
                    return self.send_copy(path, copy, encoding)
        return super().send_head()

    def send_copy(self, path, copy, encoding):
        f = open(copy, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', encoding)
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser closing the connection midway (a page closed while it loads) is no error.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('port', nargs='?', type=int, default=8000)
    parser.add_argument('--encodings', default='br,gzip')
    args = parser.parse_args()
    Handler.encodings = [e for e in args.encodings.split(',') if e in SUFFIX]
    handler = functools.partial(Handler, directory=args.site)
    server = Server(('127.0.0.1', args.port), handler)
    print(f'port {server.server_address[1]}', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    sys.exit(main())
