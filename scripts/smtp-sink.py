#!/usr/bin/python3
"""A small SMTP server for the tests: it accepts every message on loopback (but
for one refused password and one refused domain, see below) and keeps it as a
JSON file in a folder, with the envelope, the login it got (over
the plain connection), the raw message and its subject and body as a mail
reader decodes them. Each login it refuses lands there too, as a JSON file
"refused_login" with the user name, so that tests can count the attempts.

It also listens on a second, silent port: a server that takes the connection
and never says a word, as a hung mail server does, for the tests of the
time-outs.

    /usr/bin/python3 scripts/smtp-sink.py FOLDER [PORT]

PORT 0 (the default) takes a free port. Once it listens, the port is written to
FOLDER/port and the silent one to FOLDER/silent_port. It runs until it is
stopped by a signal.
"""
import asyncio
import email
import email.header
import email.policy
import json
import os
import signal
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def keep(self, record):
        self.count += 1
        name = "%d-%06d.json" % (os.getpid(), self.count)
        temp = os.path.join(self.folder, "." + name)
        with open(temp, "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(temp, os.path.join(self.folder, name))

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith(REFUSED_DOMAIN):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain", "html"))
        login = getattr(session, "kv_login", None)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login_user": login[0] if login else None,
            "login_password": login[1] if login else None,
            "raw": raw.decode("utf-8", "replace"),
            "headers": {k: str(v) for k, v in message.items()},
            "subject": str(message["subject"] or ""),
            "content_type": body.get_content_type() if body else "",
            "body": body.get_content() if body else "",
        }
        self.keep(record)
        return "250 OK"


# The password that the sink refuses, and the domain whose mailboxes it
# refuses, for the tests of a refused login or recipient.
REFUSED_PASSWORD = b"recusada"
REFUSED_DOMAIN = "@recusado.example.org"


def authenticator(server, session, envelope, mechanism, auth_data):
    # Any other login is taken; the tests read what the program sent.
    if isinstance(auth_data, LoginPassword):
        if auth_data.password == REFUSED_PASSWORD:
            server.event_handler.keep({"refused_login": auth_data.login.decode("utf-8", "replace")})
            return AuthResult(success=False, handled=False)
        session.kv_login = (auth_data.login.decode("utf-8", "replace"),
                            auth_data.password.decode("utf-8", "replace"))
    return AuthResult(success=True)


async def silent(reader, writer):
    # Reads whatever comes until the client gives up, and answers nothing.
    try:
        while await reader.read(4096):
            pass
    except ConnectionError:
        pass
    writer.close()


def publish(folder, name, port):
    with open(os.path.join(folder, "." + name), "w") as f:
        f.write(str(port))
    os.replace(os.path.join(folder, "." + name), os.path.join(folder, name))


async def main(folder, port):
    sink = Sink(folder)
    loop = asyncio.get_running_loop()
    hung = await asyncio.start_server(silent, host="127.0.0.1", port=0)
    publish(folder, "silent_port", hung.sockets[0].getsockname()[1])
    server = await loop.create_server(
        lambda: SMTP(sink, hostname="kv-test-sink", authenticator=authenticator,
                     auth_require_tls=False, enable_SMTPUTF8=True),
        host="127.0.0.1", port=port)
    publish(folder, "port", server.sockets[0].getsockname()[1])
    stop = asyncio.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    await stop.wait()
    server.close()
    hung.close()


if __name__ == "__main__":
    target = sys.argv[1]
    os.makedirs(target, exist_ok=True)
    asyncio.run(main(target, int(sys.argv[2]) if len(sys.argv) > 2 else 0))
