#!/usr/bin/env python3
"""Reads an Anki deck package with nothing but the standard library and prints
what it holds as JSON, so the export is checked by a reader that shares no
code with the program.  Structural faults go into "errors".

usage: read_apkg.py FILE.apkg
"""
import hashlib
import html
import json
import os
import re
import sqlite3
import sys
import tempfile
import zipfile


def strip_html(text):
    return re.sub(r"<[^>]*>", "", text)


def main(path):
    errors = []
    out = {"members": [], "notetypes": [], "decks": {}, "notes": [], "media": {}, "errors": errors}
    with zipfile.ZipFile(path) as z:
        if z.testzip() is not None:
            errors.append("bad CRC in zip")
        out["members"] = z.namelist()
        if "collection.anki2" not in out["members"]:
            errors.append("no collection.anki2")
            return out
        media_map = json.loads(z.read("media").decode("utf-8")) if "media" in out["members"] else {}
        for member, name in media_map.items():
            if member not in out["members"]:
                errors.append("media member missing: " + member)
                continue
            data = z.read(member)
            out["media"][name] = {"member": member, "size": len(data), "sha1": hashlib.sha1(data).hexdigest()}
        with tempfile.TemporaryDirectory() as d:
            db_path = os.path.join(d, "collection.anki2")
            with open(db_path, "wb") as f:
                f.write(z.read("collection.anki2"))
            db = sqlite3.connect(db_path)
            try:
                read_collection(db, out, errors)
            finally:
                db.close()
    return out


def read_collection(db, out, errors):
    if db.execute("pragma integrity_check").fetchone()[0] != "ok":
        errors.append("integrity check failed")
    tables = {r[0] for r in db.execute("select name from sqlite_master where type = 'table'")}
    for t in ("col", "notes", "cards", "revlog", "graves"):
        if t not in tables:
            errors.append("missing table " + t)
    ver, models, decks, dconf, conf = db.execute("select ver, models, decks, dconf, conf from col").fetchone()
    if ver != 11:
        errors.append("schema version %r" % ver)
    models = json.loads(models)
    decks = json.loads(decks)
    json.loads(dconf)
    json.loads(conf)
    if "1" not in decks:
        errors.append("no default deck")
    out["decks"] = {k: v["name"] for k, v in decks.items()}
    for key, m in models.items():
        if str(m["id"]) != key:
            errors.append("model key/id mismatch")
        out["notetypes"].append({"id": m["id"], "name": m["name"], "type": m["type"],
                                 "fields": [f["name"] for f in sorted(m["flds"], key=lambda f: f["ord"])],
                                 "templates": [t["name"] for t in sorted(m["tmpls"], key=lambda t: t["ord"])]})
    guids = set()
    for nid, guid, mid, flds, sfld, csum in db.execute(
            "select id, guid, mid, flds, sfld, csum from notes order by id"):
        fields = flds.split("\x1f")
        model = models.get(str(mid))
        if model is None:
            errors.append("note %d: unknown note type" % nid)
        elif len(fields) != len(model["flds"]):
            errors.append("note %d: %d fields for %d" % (nid, len(fields), len(model["flds"])))
        if guid in guids:
            errors.append("duplicate guid " + guid)
        guids.add(guid)
        # Sort field and checksum: the first field as text (tags out, references decoded).
        first = html.unescape(strip_html(fields[0]))
        if str(sfld) != first:
            errors.append("note %d: sort field %r" % (nid, sfld))
        if csum != int(hashlib.sha1(first.encode()).hexdigest()[:8], 16):
            errors.append("note %d: checksum" % nid)
        for ref in re.findall(r"\[sound:([^\]]+)\]", flds):
            if ref not in out["media"]:
                errors.append("note %d: sound %s not in the package" % (nid, ref))
        cards = []
        for ord_, did in db.execute("select ord, did from cards where nid = ? order by ord", (nid,)):
            if str(did) not in decks:
                errors.append("note %d: card in unknown deck" % nid)
            cards.append({"ord": ord_, "deck": decks.get(str(did), {}).get("name")})
        if not cards:
            errors.append("note %d: no cards" % nid)
        out["notes"].append({"guid": guid, "fields": fields, "cards": cards})
    orphans = db.execute("select count(*) from cards where nid not in (select id from notes)").fetchone()[0]
    if orphans:
        errors.append("%d cards without a note" % orphans)


if __name__ == "__main__":
    json.dump(main(sys.argv[1]), sys.stdout, ensure_ascii=False, indent=1)
