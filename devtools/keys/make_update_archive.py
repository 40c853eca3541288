#!/usr/bin/env python3
"""Signs a program and packs it with its detached signature into a self-update archive.

The archive is named Corvane_Updater_Online_v<version>.zip and holds the program (by default named like
the archive with ".exe" in place of ".zip") and its signature (the program's entry name followed by
".sig"). The signature is RSA PKCS #1 v1.5 over SHA-256, made by the openssl command-line tool.
Standard library only, besides openssl.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_KEY = os.path.join(HERE, "publisher-dev.pem")
ARCHIVE_PREFIX = "Corvane_Updater_Online_v"
# Three decimal numbers, as the tool's version check reads them (each fits a signed 32-bit number).
VERSION = re.compile(r"^(0|[1-9][0-9]{0,8})\.(0|[1-9][0-9]{0,8})\.(0|[1-9][0-9]{0,8})$")
# Entries carry a plain file mode and no execute bit; a fixed date keeps the archive reproducible.
ENTRY_MODE = 0o100644
ENTRY_DATE = (1980, 1, 1, 0, 0, 0)


def fail(message):
    print("make_update_archive: " + message, file=sys.stderr)
    sys.exit(1)


def sign(openssl, key, program, signature):
    result = subprocess.run(
        [openssl, "dgst", "-sha256", "-sign", key, "-out", signature, program],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        fail("openssl could not sign with %s: %s" % (key, result.stderr.strip()))


def verify(openssl, key, program, signature, scratch):
    """Checks the fresh signature with the key's public half, so a broken key never ships an archive."""
    public = os.path.join(scratch, "public.pem")
    steps = [
        [openssl, "pkey", "-in", key, "-pubout", "-out", public],
        [openssl, "dgst", "-sha256", "-verify", public, "-signature", signature, program],
    ]
    for step in steps:
        result = subprocess.run(step, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            fail("the new signature does not verify: " + (result.stderr or result.stdout).strip())


def add_entry(archive, name, path):
    info = zipfile.ZipInfo(name, date_time=ENTRY_DATE)
    info.create_system = 3  # Unix, so that the mode below is read as one
    info.external_attr = ENTRY_MODE << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    with open(path, "rb") as source:
        archive.writestr(info, source.read())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the program to sign and pack")
    parser.add_argument("--version", required=True, help="its version, major.minor.patch")
    parser.add_argument("--key", default=DEFAULT_KEY, help="private key in PEM (default: the development key)")
    parser.add_argument("--out-dir", default=".", help="folder for the archive (default: the current one)")
    parser.add_argument("--program-name", help="the program's entry name (default: archive name with .exe)")
    parser.add_argument("--openssl", default="openssl", help="the openssl command (default: from PATH)")
    args = parser.parse_args()

    if not VERSION.match(args.version):
        fail("version %r is not three decimal numbers like 2.3.0" % args.version)
    if not os.path.isfile(args.program):
        fail("no program at %s" % args.program)
    if not os.path.isfile(args.key):
        fail("no private key at %s" % args.key)
    if not os.path.isdir(args.out_dir):
        fail("no folder %s" % args.out_dir)
    openssl = shutil.which(args.openssl)
    if not openssl:
        fail("the openssl command %r was not found" % args.openssl)

    archive_name = ARCHIVE_PREFIX + args.version + ".zip"
    program_name = args.program_name or archive_name[: -len(".zip")] + ".exe"
    if "/" in program_name or "\\" in program_name or ".." in program_name or not program_name:
        fail("the program's entry name must be a plain file name")
    archive_path = os.path.join(args.out_dir, archive_name)

    with tempfile.TemporaryDirectory() as scratch:
        signature = os.path.join(scratch, "program.sig")
        sign(openssl, args.key, args.program, signature)
        verify(openssl, args.key, args.program, signature, scratch)
        # Written beside the archive's final name and renamed, so a failure never leaves half an archive.
        fd, part = tempfile.mkstemp(prefix=archive_name + ".part", dir=args.out_dir)
        os.close(fd)
        try:
            with zipfile.ZipFile(part, "w") as archive:
                add_entry(archive, program_name, args.program)
                add_entry(archive, program_name + ".sig", signature)
            os.chmod(part, 0o644)
            os.replace(part, archive_path)
        except BaseException:
            os.unlink(part)
            raise
    print(archive_path)


if __name__ == "__main__":
    main()
