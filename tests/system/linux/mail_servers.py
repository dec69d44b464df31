"""Serves SMTP (aiosmtpd) and POP3 (Dovecot) on loopback: mail_servers.py PASSWORD ADDRESS...

The ports are written to the file `ports` of the current folder once both servers answer.
They run until that file is removed."""

import ctypes
import mailbox
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

PASSWORD, *ADDRESSES = sys.argv[1:]
PR_SET_PDEATHSIG = 1

DOVECOT = """
protocols = pop3
listen = 127.0.0.1
ssl = no
base_dir = {home}/run
state_dir = {home}/state
log_path = {home}/log
default_internal_user = nobody
default_internal_group = nogroup
default_login_user = dovenull
mail_location = maildir:{home}/mail/%u
passdb {{
  driver = static
  args = password={password}
}}
userdb {{
  driver = static
  args = uid=nobody gid=nogroup home={home}/mail/%u
}}
service anvil {{
  chroot =
}}
service pop3-login {{
  chroot =
  inet_listener pop3 {{
    port = {port}
  }}
}}
"""


def free_port():
    with socket.create_server(("127.0.0.1", 0)) as probe:
        return probe.getsockname()[1]


class Delivery:
    def __init__(self, home):
        self.boxes = {name: mailbox.Maildir(home / "mail" / name) for name in ADDRESSES}

    async def handle_DATA(self, server, session, envelope):
        for recipient in envelope.rcpt_tos:
            self.boxes[recipient.lower()].add(envelope.content)
        return "250 OK"


def authenticate(server, session, envelope, mechanism, login):
    return AuthResult(success=login.password.decode() == PASSWORD, handled=False)


def start_dovecot(home, port):
    (home / "conf").write_text(DOVECOT.format(home=home, password=PASSWORD, port=port))
    dovecot = subprocess.Popen(
        ["/usr/sbin/dovecot", "-F", "-c", home / "conf"],
        preexec_fn=lambda: ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM))
    while dovecot.poll() is None:
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) == 0:
                return dovecot
        time.sleep(0.05)
    sys.exit("Dovecot did not start")


def main():
    os.umask(0)
    # Dovecot takes no blank in its paths, and must reach them as another user.
    with tempfile.TemporaryDirectory() as name:
        home = pathlib.Path(name)
        home.chmod(0o755)
        (home / "mail").mkdir()
        delivery = Delivery(home)
        for path in (home / "mail").rglob("*"):
            shutil.chown(path, "nobody", "nogroup")
        pop3, smtp = free_port(), free_port()
        dovecot = start_dovecot(home, pop3)
        Controller(delivery, hostname="127.0.0.1", port=smtp, authenticator=authenticate,
                   auth_required=True, auth_require_tls=False).start()
        pathlib.Path("ports.new").write_text(f"{pop3} {smtp}")
        os.rename("ports.new", "ports")
        while os.path.exists("ports"):
            time.sleep(0.05)
        dovecot.terminate()
        dovecot.wait()


main()
