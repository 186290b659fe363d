"""Serves the web build's page on 127.0.0.1 and prints its address.

Usage: python3 web/serve.py SITE_DIR [PORT] [--log FILE]
  PORT 0, the default, takes a free one; so does a taken PORT. --log appends "PATH BYTES" for each
  response to a GET (the bytes sent, headers included), for measuring what a visit transfers.

A file with a precompressed copy beside it (FILE.br, FILE.gz, made by scripts/web-build) is sent as that copy
when the browser accepts its encoding. Names with a content hash (index.<hash>.wasm) never change, so they are
kept a year; everything else is checked again on every visit ("no-cache").
"""
import functools
import http.server
import os
import re
import sys
import urllib.parse

HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8",
                      ".webmanifest": "application/manifest+json"}
    protocol_version = "HTTP/1.1"
    log_file = None

    def send_head(self):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith((".br", ".gz")):
            self.send_error(404, "File not found")
            return None
        body, encoding = path, None
        accepted = {p.split(";")[0].strip() for p in self.headers.get("Accept-Encoding", "").split(",")}
        for coding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if coding in accepted and os.path.isfile(path + suffix):
                body, encoding = path + suffix, coding
                break
        f = open(body, "rb")
        stat = os.fstat(f.fileno())
        modified = self.date_time_string(int(os.stat(path).st_mtime))
        if self.headers.get("If-Modified-Since") == modified:
            f.close()
            self.send_response(304)
            self.send_common(name, encoding)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.send_common(name, encoding)
        self.end_headers()
        self.body_bytes = stat.st_size if self.command == "GET" else 0
        return f

    def send_common(self, name, encoding):
        # Content-hashed names never change: kept a year. The page and the rest are checked on every visit.
        hashed = HASHED.search(name) is not None
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if hashed else "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")

    def end_headers(self):
        self.header_bytes = sum(len(b) for b in getattr(self, "_headers_buffer", [])) + 2
        super().end_headers()

    def do_GET(self):
        self.header_bytes = self.body_bytes = 0
        super().do_GET()
        if self.log_file:
            with open(self.log_file, "a") as f:
                f.write(f"{self.path} {self.header_bytes + self.body_bytes}\n")

    def log_request(self, code="-", size="-"):
        pass

    def log_message(self, format, *args):
        pass


def main():
    args = sys.argv[1:]
    log = None
    if "--log" in args:
        i = args.index("--log")
        if i + 1 >= len(args):
            sys.exit(__doc__.strip())
        log = args[i + 1]
        del args[i:i + 2]
    if len(args) not in (1, 2):
        sys.exit(__doc__.strip())
    port = int(args[1]) if len(args) == 2 else 0
    Handler.log_file = log
    handler = functools.partial(Handler, directory=args[0])
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        print(f"port {port} is taken ({e.strerror}); serving on a free one", file=sys.stderr)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    with server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
