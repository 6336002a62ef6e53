# An FTP server on 127.0.0.1 for the FTP tests: serves the folder ROOT on a
# free port and prints the port on one line. Without options it is a
# read-only anonymous server.
#
#   --user NAME:PASSWORD  also a user with every right on ROOT
#   --anonymous FOLDER    the anonymous root (default ROOT; read only)
#   --no-anonymous        no anonymous login
#   --no-mlsd             answers MLSD as an unknown command (LIST only)
#   --hostile KIND:NAME   the listing of a folder named "hostile0" also names
#                         an entry (KIND file or dir) that does not exist,
#                         such as "../x"; given again, for "hostile1", ...
#   --tls CERTFILE        requires TLS for the login, with a self-signed
#                         certificate for 127.0.0.1 made into CERTFILE (its
#                         key beside it, ".key")
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("root")
parser.add_argument("--user")
parser.add_argument("--anonymous")
parser.add_argument("--no-anonymous", action="store_true")
parser.add_argument("--no-mlsd", action="store_true")
parser.add_argument("--hostile", action="append", default=[])
parser.add_argument("--tls")
args = parser.parse_args()

logging.basicConfig(level=logging.WARNING)

# Names a misbehaving server could send.
HOSTILE_NAMES = [entry.split(":", 1) for entry in args.hostile]


def hostile_entries(basedir):
    folders = ["hostile%d" % index for index in range(len(HOSTILE_NAMES))]
    name = os.path.basename(basedir)
    return [HOSTILE_NAMES[folders.index(name)]] if name in folders else []


class HostileFS(AbstractedFS):
    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
        for kind, name in hostile_entries(basedir):
            yield ("type=%s;size=3;modify=20200101000000; %s\r\n" % (kind, name)).encode("utf8")

    def format_list(self, basedir, listing, ignore_err=True):
        yield from super().format_list(basedir, listing, ignore_err)
        for kind, name in hostile_entries(basedir):
            mode = "drwxr-xr-x" if kind == "dir" else "-rw-r--r--"
            yield ("%s 1 owner group 3 Jan 01  2020 %s\r\n" % (mode, name)).encode("utf8")


def make_certificate(path):
    import datetime
    import ipaddress

    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import rsa
    from cryptography.x509.oid import NameOID

    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.utcnow()
    certificate = (x509.CertificateBuilder().subject_name(name).issuer_name(name).public_key(key.public_key())
                   .serial_number(x509.random_serial_number()).not_valid_before(now - datetime.timedelta(hours=1))
                   .not_valid_after(now + datetime.timedelta(days=1))
                   .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                                  critical=False)
                   .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
                   .sign(key, hashes.SHA256()))
    with open(path, "wb") as out:
        out.write(certificate.public_bytes(serialization.Encoding.PEM))
    with open(path + ".key", "wb") as out:
        out.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL,
                                    serialization.NoEncryption()))


handler = FTPHandler
if args.tls:
    from pyftpdlib.handlers import TLS_FTPHandler

    make_certificate(args.tls)
    handler = TLS_FTPHandler
    handler.certfile = args.tls
    handler.keyfile = args.tls + ".key"
    handler.tls_control_required = True


class Handler(handler):
    proto_cmds = handler.proto_cmds.copy()


if args.no_mlsd:
    del Handler.proto_cmds["MLSD"]
if HOSTILE_NAMES:
    Handler.abstracted_fs = HostileFS

authorizer = DummyAuthorizer()
if not args.no_anonymous:
    authorizer.add_anonymous(args.anonymous or args.root)
if args.user:
    name, password = args.user.split(":", 1)
    authorizer.add_user(name, password, args.root, perm="elradfmwMT")
Handler.authorizer = authorizer
# The tests refuse logins on purpose: no need to make them wait for it.
Handler.auth_failed_timeout = 0.1
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
