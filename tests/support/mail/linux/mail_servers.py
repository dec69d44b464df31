"""Runs Dovecot and aiosmtpd on loopback ports, for tests: mail_servers.py PASSWORD

The current folder is the control panel. The script writes one file each for the ports (smtp, smtps,
pop3, pop3s) and for the paths "certificate" and "mailboxes", and then "ready". It ends when "ready"
is deleted or its parent is gone. SERVICE.connections grows by a byte for each connection. While a
file "budget" exists, POP3 goes away once it has sent that many bytes.
"""

import asyncio
import grp
import logging
import mailbox
import os
import pwd
import random
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import warnings
from pathlib import Path

from aiosmtpd.smtp import SMTP, AuthResult

PASSWORD = os.fsencode(sys.argv[1])
IS_ROOT = os.getuid() == 0
OWNER = pwd.getpwnam("nobody") if IS_ROOT else pwd.getpwuid(os.getuid())

DOVECOT_CONFIGURATION = """
protocols = pop3
listen = 127.0.0.1
base_dir = {home}/run
state_dir = {home}/state
log_path = {home}/dovecot.log
default_internal_user = {user}
default_internal_group = {group}
default_login_user = {login_user}
first_valid_uid = 1
auth_failure_delay = 0
ssl_cert = <{home}/certificate.pem
ssl_key = <{home}/key.pem
mail_location = maildir:~
mail_fsync = never
passdb {{
  driver = static
  args = password={{PLAIN.HEX}}{password}
}}
userdb {{
  driver = static
  args = uid={user} gid={group} home={home}/mail/%Lu
}}
service anvil {{
  chroot =
  unix_listener anvil-auth-penalty {{
    mode = 0
  }}
}}
service pop3-login {{
  chroot =
  inet_listener pop3 {{
    port = {pop3}
  }}
  inet_listener pop3s {{
    port = {pop3s}
  }}
}}
"""


def make_certificate(home):
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
         "-keyout", home / "key.pem", "-out", home / "certificate.pem"],
        check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(home / "certificate.pem", home / "key.pem")
    return context


def free_ports():
    with socket.socket() as first, socket.socket() as second:
        first.bind(("127.0.0.1", 0))
        second.bind(("127.0.0.1", 0))
        return {"pop3": first.getsockname()[1], "pop3s": second.getsockname()[1]}


def greets(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=30) as connection:
            return connection.recv(3) == b"+OK"
    except OSError:
        return False


def start_dovecot(home):
    """Another process may take a free port before Dovecot does, hence the attempts."""
    for _ in range(3):
        ports = free_ports()
        (home / "dovecot.conf").write_text(DOVECOT_CONFIGURATION.format(
            home=home, user=OWNER.pw_name, group=grp.getgrgid(OWNER.pw_gid).gr_name,
            login_user="dovenull" if IS_ROOT else OWNER.pw_name, password=PASSWORD.hex(), **ports))
        dovecot = subprocess.Popen(["/usr/sbin/dovecot", "-F", "-c", home / "dovecot.conf"])
        deadline = time.monotonic() + 30
        while dovecot.poll() is None and time.monotonic() < deadline:
            if greets(ports["pop3"]):
                return dovecot, ports
            time.sleep(0.02)
        dovecot.terminate()
    sys.exit("Dovecot does not start")


def count_connection(service):
    with open(f"{service}.connections", "a") as tally:
        tally.write(".")


def within_budget(data):
    budget = Path("budget")
    if not budget.exists():
        return data
    left = int(budget.read_text())
    budget.write_text(str(max(0, left - len(data))))
    return data[:left]


async def forward(reader, writer, allowed):
    try:
        while data := await reader.read(65536):
            part = allowed(data)
            writer.write(part)
            await writer.drain()
            if part != data:
                break
    except OSError:
        pass
    writer.close()


def pop3_relay(service, port, mailboxes):
    async def relay(client_reader, client_writer):
        count_connection(service)
        for folder, _, _ in os.walk(mailboxes):
            os.chown(folder, OWNER.pw_uid, OWNER.pw_gid)
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", port)
        await asyncio.gather(forward(client_reader, server_writer, bytes),
                             forward(server_reader, client_writer, within_budget))
    return relay


class Delivery:
    def __init__(self, mailboxes):
        self.mailboxes = mailboxes

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("refused") or "/" in address:
            return "550 No such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        for address in envelope.rcpt_tos:
            for part in ("tmp", "new", "cur"):
                (self.mailboxes / address.lower() / part).mkdir(parents=True, exist_ok=True)
            mailbox.Maildir(self.mailboxes / address.lower()).add(envelope.original_content)
        return "250 OK"


def smtp_session(service, mailboxes, starttls):
    def authenticate(server, session, envelope, mechanism, login):
        return AuthResult(success=login.password == PASSWORD, handled=False)

    def session():
        count_connection(service)
        return SMTP(Delivery(mailboxes), hostname="localhost", tls_context=starttls,
                    require_starttls=bool(starttls), auth_require_tls=bool(starttls),
                    auth_required=True, authenticator=authenticate)
    return session


async def serve_on_tls_ports(name, smtp, pop3, smtp_tls=None):
    """Two services once more on the usual ports of TLS, 465 and 995, at a loopback address of
    their own, so that tests running at the same time do not meet there."""
    loop = asyncio.get_running_loop()
    for _ in range(20):
        address = "127.{}.{}.{}".format(*random.sample(range(1, 255), 3))
        try:
            first = await loop.create_server(smtp, address, 465, ssl=smtp_tls)
        except OSError:
            continue
        try:
            await asyncio.start_server(pop3, address, 995)
        except OSError:
            first.close()
            continue
        Path(name).write_text(address)
        return


async def serve(home, tls, dovecot_ports):
    parent, loop, mailboxes = os.getppid(), asyncio.get_running_loop(), home / "mail"
    servers = {
        "smtp": await loop.create_server(smtp_session("smtp", mailboxes, tls), "127.0.0.1", 0),
        "smtps": await loop.create_server(smtp_session("smtps", mailboxes, None), "127.0.0.1", 0, ssl=tls),
    }
    for service, port in dovecot_ports.items():
        servers[service] = await asyncio.start_server(pop3_relay(service, port, mailboxes), "127.0.0.1", 0)
    for service, server in servers.items():
        Path(service).write_text(str(server.sockets[0].getsockname()[1]))
    if IS_ROOT:
        await serve_on_tls_ports("tls-ports", smtp_session("smtps", mailboxes, None),
                                 pop3_relay("pop3s", dovecot_ports["pop3s"], mailboxes), tls)
        await serve_on_tls_ports("plain-at-tls-ports", smtp_session("smtp", mailboxes, tls),
                                 pop3_relay("pop3", dovecot_ports["pop3"], mailboxes))
    Path("certificate").write_text(str(home / "certificate.pem"))
    Path("mailboxes").write_text(str(mailboxes))
    Path("ready").touch()
    while Path("ready").exists() and os.getppid() == parent:
        await asyncio.sleep(0.02)


def main():
    warnings.simplefilter("ignore")
    logging.disable(logging.WARNING)
    os.umask(0o022)
    # Dovecot's sockets need a short path, and its processes one that they may enter.
    with tempfile.TemporaryDirectory(prefix="mail-", dir="/tmp", ignore_cleanup_errors=True) as name:
        home = Path(name)
        home.chmod(0o755)
        (home / "mail").mkdir()
        tls = make_certificate(home)
        dovecot, ports = start_dovecot(home)
        try:
            asyncio.run(serve(home, tls, ports))
        finally:
            dovecot.terminate()
            dovecot.wait()


main()
