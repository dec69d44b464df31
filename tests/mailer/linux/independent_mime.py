"""Python's email package as the other party.

independent_mime.py read FILE | write FOLDER | content FILE
"""

import email
import email.policy
import re
import sys
from email.header import Header
from email.message import EmailMessage
from pathlib import Path

GREETING = "Schöne Grüße " * 9 + "aus Köln"


def read(file):
    mail = email.message_from_bytes(file.read_bytes(), policy=email.policy.strict)
    sender = mail["From"].addresses[0]
    lines = [",".join(mail.keys()), sender.display_name, sender.addr_spec, mail["To"], mail["Cc"],
             mail["Subject"], mail["Date"].datetime.isoformat(), mail["Message-ID"],
             mail.get_body().get_content()]
    lines += [f"{part.get_filename()} {part.get_content().hex()}" for part in mail.iter_attachments()]
    sys.stdout.buffer.write("\n".join(lines).encode())


def content(file):
    """Subject, the sizes of the attachments, and the text with CR LF line ends."""
    mail = email.message_from_bytes(file.read_bytes(), policy=email.policy.default)
    body = mail.get_body(preferencelist=("plain", "html"))
    text = re.sub(r"\r\n|\r|\n", "\r\n", body.get_content() if body is not None else "")
    # A part with nothing in it carries no file.
    sizes = [str(len(part.get_payload(decode=True) or b"")) for part in mail.iter_attachments()
             if part.get_filename() or part.get_payload(decode=True)]
    sys.stdout.buffer.write("\n".join([str(mail["Subject"]), " ".join(sizes), text]).encode())


def write(folder):
    for charset in ("utf-8", "iso-8859-1"):
        for encoding in ("quoted-printable", "base64", "8bit"):
            mail = EmailMessage()
            mail["From"] = '"Müller, <chef@y.de>" <real@x.de>'
            mail.set_content(GREETING + "\nEnde\n", charset=charset, cte=encoding)
            mail.add_alternative("<p>HTML</p>", subtype="html")
            mail.add_attachment(bytes(range(256)), "application", "octet-stream", filename=GREETING)
            head = f"Subject: {Header(GREETING, charset).encode()}\n".encode()
            (folder / f"{charset}.{encoding}").write_bytes(head + mail.as_bytes())


{"read": read, "write": write, "content": content}[sys.argv[1]](Path(sys.argv[2]))
