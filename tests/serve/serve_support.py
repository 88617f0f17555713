"""Starting and stopping busroute-serve for the server's tests, on 127.0.0.1 alone.

Every wait is bounded in time; a server is stopped by its own process id only.
"""
import atexit
import os
import select
import signal
import socket
import subprocess
import time

STARTUP_SECONDS = 20
# Every server started, so that a test that fails half-way leaves none running.
started = []


@atexit.register
def kill_left_over():
    for server in started:
        server.kill()


class Server:
    def __init__(self, binary, args, folder):
        self.stderr_path = os.path.join(folder, "serve-stderr.txt")
        self.stderr_file = open(self.stderr_path, "w+b")
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0"] + list(args),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=write_end)
        os.close(write_end)
        self.stderr_pipe = read_end
        started.append(self)
        self.port = None
        line = b""
        deadline = time.monotonic() + STARTUP_SECONDS
        while b"\n" not in line and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.2)
            if ready:
                chunk = os.read(read_end, 4096)
                if not chunk:
                    break
                line += chunk
        self.first_line = line.decode("utf-8", "replace")
        prefix = "busroute-serve: serving http://127.0.0.1:"
        if self.first_line.startswith(prefix):
            self.port = int(self.first_line[len(prefix):].split("/")[0])
        else:
            self.kill()
            raise AssertionError("no startup line: %r" % self.first_line)

    def stop(self, sig=signal.SIGTERM, seconds=5.0):
        """Sends sig to the server and gives its exit status and the seconds it took."""
        start = time.monotonic()
        self.proc.send_signal(sig)
        try:
            status = self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the server did not stop within %s s" % seconds)
        self.close()
        return status, time.monotonic() - start

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=10)
        self.close()

    def close(self):
        if self.stderr_pipe is not None:
            os.close(self.stderr_pipe)
            self.stderr_pipe = None
        if not self.stderr_file.closed:
            self.stderr_file.close()

    def connect(self, timeout=10.0):
        sock = socket.create_connection(("127.0.0.1", self.port), timeout=timeout)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return sock


class Reader:
    """Reads responses one after the other from a socket, keeping what follows each."""

    def __init__(self, sock):
        self.sock = sock
        self.buffered = b""

    def more(self, deadline):
        if time.monotonic() > deadline:
            raise AssertionError("no whole response in time")
        chunk = self.sock.recv(65536)
        if not chunk:
            raise AssertionError("the connection closed before a whole response")
        self.buffered += chunk

    def response(self, limit_seconds=10.0):
        """One HTTP response: (status, headers as a dict of lower-case names, body)."""
        deadline = time.monotonic() + limit_seconds
        while b"\r\n\r\n" not in self.buffered:
            self.more(deadline)
        head, rest = self.buffered.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        status = int(lines[0].split(" ")[1])
        headers = {}
        for line in lines[1:]:
            name, value = line.split(":", 1)
            headers[name.strip().lower()] = value.strip()
        length = int(headers.get("content-length", "0"))
        if self.head:
            length = 0
        self.buffered = rest
        while len(self.buffered) < length:
            self.more(deadline)
        body, self.buffered = self.buffered[:length], self.buffered[length:]
        return status, headers, body

    head = False


def get(server, target, method="GET"):
    with server.connect() as sock:
        sock.sendall(("%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
                      % (method, target)).encode("latin-1"))
        reader = Reader(sock)
        reader.head = method == "HEAD"
        return reader.response()
