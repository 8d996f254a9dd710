#!/usr/bin/env python3
"""Runs a command while tools/sample-feed-server.py serves on a free port.

    with_sample_feed_server.py SERVER LOG -- COMMAND...

Every "{base}" in the command becomes the server's address
("http://127.0.0.1:PORT/") and every "{tmp}" a fresh empty folder, removed
afterwards (a settings store of its own for each run). The command's output goes to LOG; the server is
stopped afterwards and the command's exit status is returned. A scenario
script cannot start a server, so its test starts one here.
"""

import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.stderr.write(__doc__)
        return 2
    server_script, log_file, command = sys.argv[1], sys.argv[2], sys.argv[4:]
    server = subprocess.Popen([sys.executable, server_script, "--port", "0"], stdout=subprocess.PIPE, text=True)
    try:
        first = server.stdout.readline().strip()
        if not first.startswith("serving on "):
            sys.stderr.write("the sample server did not start: %r\n" % first)
            return 1
        base = first[len("serving on "):]
        with tempfile.TemporaryDirectory(prefix="bus-sim-") as folder, open(log_file, "w") as log:
            words = [word.replace("{base}", base).replace("{tmp}", folder) for word in command]
            return subprocess.call(words, stdout=log)
    finally:
        server.terminate()
        server.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
