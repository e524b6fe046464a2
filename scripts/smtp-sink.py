#!/usr/bin/python3
"""A small SMTP server for the tests: it accepts every message on loopback (but
for one refused password and two domains, see below) and keeps it as a
JSON file in a folder, with the envelope, the login it got, the raw message
and its subject and body as a mail reader decodes them. Each login it refuses
lands there too, as a JSON file "refused_login" with the user name, so that
tests can count the attempts. Every AUTH command a client sends lands as a
JSON file "auth" at once: the mechanism, the user it named and whether the
link was encrypted then; and each connection, once closed, as a "session":
which port, whether STARTTLS was used, and its AUTH commands.

It listens on three ports: the plain one, which offers no STARTTLS (and takes
a login in clear, as careless servers do); a second one that offers STARTTLS
with a certificate of its own (FOLDER/ca.pem, made at start for 127.0.0.1 and
localhost) and takes a login only once encrypted; and a silent one that takes
the connection and never says a word, as a hung mail server does, for the
tests of the time-outs.

    /usr/bin/python3 scripts/smtp-sink.py FOLDER [PORT]

PORT 0 (the default) takes a free port. Once it listens, the ports are written
to FOLDER/port, FOLDER/tls_port and FOLDER/silent_port. It runs until it is
stopped by a signal.
"""
import asyncio
import email
import email.header
import email.policy
import json
import os
import signal
import ssl
import subprocess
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
        stalls = any(r.lower().endswith(STALLING_DOMAIN) for r in envelope.rcpt_tos)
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
        if stalls:
            # The whole message is here; the answer never comes in time.
            await asyncio.sleep(120)
        return "250 OK"


# The password that the sink refuses, and the domain whose mailboxes it
# refuses, for the tests of a refused login or recipient.
REFUSED_PASSWORD = b"recusada"
REFUSED_DOMAIN = "@recusado.example.org"
# The domain whose messages it takes whole and then never confirms.
STALLING_DOMAIN = "@demora.example.org"


def authenticator(server, session, envelope, mechanism, auth_data):
    # Any other login is taken; the tests read what the program sent.
    if isinstance(auth_data, LoginPassword):
        session.kv_auth_user = auth_data.login.decode("utf-8", "replace")
        if auth_data.password == REFUSED_PASSWORD:
            server.event_handler.keep({"refused_login": auth_data.login.decode("utf-8", "replace")})
            return AuthResult(success=False, handled=False)
        session.kv_login = (auth_data.login.decode("utf-8", "replace"),
                            auth_data.password.decode("utf-8", "replace"))
    return AuthResult(success=True)


class RecordingSMTP(SMTP):
    """Keeps what a test must see of the session itself, beyond its messages."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.kv_auths = []

    async def smtp_AUTH(self, arg):
        entry = {"tls": self._tls_protocol is not None,
                 "mechanism": (arg or "").split(" ")[0].upper(), "user": None}
        self.kv_auths.append(entry)
        self.session.kv_auth_user = None
        await super().smtp_AUTH(arg)
        entry["user"] = getattr(self.session, "kv_auth_user", None)
        # Kept at once, not with the session: the client waits for nothing
        # more of this command, and a test reads it as soon as its send ends.
        self.event_handler.keep({"auth": entry})

    def connection_lost(self, error):
        self.event_handler.keep({
            "session": True,
            "port": self.kv_port,
            "tls": self._tls_protocol is not None,
            "auths": self.kv_auths,
        })
        super().connection_lost(error)


def certificate(folder):
    # A key and certificate of its own for loopback; the tests trust ca.pem.
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "ca.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                    "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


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
    context = certificate(folder)

    def smtp(port_name, **options):
        def make():
            s = RecordingSMTP(sink, hostname="kv-test-sink", authenticator=authenticator,
                              enable_SMTPUTF8=True, **options)
            s.kv_port = port_name
            return s
        return make

    server = await loop.create_server(smtp("plain", auth_require_tls=False), host="127.0.0.1", port=port)
    secure = await loop.create_server(smtp("tls", tls_context=context, auth_require_tls=True),
                                      host="127.0.0.1", port=0)
    publish(folder, "tls_port", secure.sockets[0].getsockname()[1])
    publish(folder, "port", server.sockets[0].getsockname()[1])
    stop = asyncio.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    await stop.wait()
    server.close()
    secure.close()
    hung.close()


if __name__ == "__main__":
    target = sys.argv[1]
    os.makedirs(target, exist_ok=True)
    asyncio.run(main(target, int(sys.argv[2]) if len(sys.argv) > 2 else 0))
