"""A local SMTP server for the e-mail tests: listens on a free port of
127.0.0.1, which it writes to <folder>/port once it answers, refuses
recipients whose address starts with "refuse" and senders whose address
starts with "needauth", and writes each message it accepts as a readable
summary to <folder>/<n>.txt and as it came to <folder>/<n>.eml. With "starttls" after the
folder it offers STARTTLS with a certificate of its own making, which no
client trusts."""
import email
import email.policy
import os
import socket
import ssl
import subprocess
import sys
import time

from aiosmtpd.controller import Controller


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.startswith("needauth"):
            return "530 5.7.0 Authentication required."
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refuse"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        lines = ["MAIL FROM: " + envelope.mail_from]
        lines += ["RCPT TO: " + r for r in envelope.rcpt_tos]
        for name in ("From", "To", "Cc", "Bcc", "Subject", "X-Mailer", "Disposition-Notification-To"):
            if msg[name] is not None:
                lines.append(name + ": " + str(msg[name]).replace("\r", "").replace("\n", ""))
        body = msg.get_body(preferencelist=("plain",))
        lines.append("Body: " + body.get_content().replace("\r\n", "|").replace("\n", "|"))
        for part in msg.iter_attachments():
            lines.append("Attachment: " + part.get_filename() + " " + part.get_content().hex()
                         if isinstance(part.get_content(), bytes)
                         else "Attachment: " + part.get_filename() + " " + part.get_content().encode().hex())
        self.count += 1
        path = os.path.join(self.folder, "%d.txt" % self.count)
        with open(os.path.join(self.folder, "%d.eml" % self.count), "wb") as f:
            f.write(envelope.original_content)
        with open(path + ".part", "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        os.rename(path + ".part", path)
        return "250 Message accepted"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def self_signed_context(folder):
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def main():
    folder = sys.argv[1]
    tls = {"tls_context": self_signed_context(folder)} if sys.argv[2:3] == ["starttls"] else {}
    # Tests run side by side: a port found free may be taken before the
    # server binds it, so the server takes another and says which it got.
    for _ in range(20):
        controller = Controller(Sink(folder), hostname="127.0.0.1", port=free_port(), **tls)
        try:
            controller.start()
            break
        except OSError:
            controller = None
    if controller is None:
        sys.exit("no free port")
    with open(os.path.join(folder, "port.part"), "w") as f:
        f.write(str(controller.port))
    os.rename(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
    try:
        while True:
            time.sleep(1)
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
