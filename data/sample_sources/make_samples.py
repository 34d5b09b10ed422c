#!/usr/bin/env python3
"""Writes the sample documents of data/samples, the first zone a new user can try.

Every sample is written here in UTF-8 and stored in the code page its type is meant to show: plain
texts in Windows-1251, DOS 866 and UTF-8, HTML pages in ASCII with entities and in UTF-8 with a
meta charset (the HTML converter decodes &amp;, &quot;, &lt;, &gt; and &nbsp;, no other named
entities), RTF files with \\'hh escapes of Windows-1251 and \\uN characters. The Word documents
are the RTF sources in this folder saved as Word 97 documents by LibreOffice (soffice must be on
the PATH; without it the .doc files already in data/samples are kept). Run from anywhere:
python3 data/sample_sources/make_samples.py
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parent
TARGET = SOURCE.parent / "samples"


def crlf(text):
    return text.strip("\n").replace("\n", "\r\n") + "\r\n"


def rtf_escape(text):
    """RTF body text: Cyrillic as \\'hh of Windows-1251, other non-ASCII as \\uN?."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\par\n")
        elif ord(ch) < 128:
            out.append(ch)
        else:
            try:
                out.append("\\'%02x" % ch.encode("cp1251")[0])
            except UnicodeEncodeError:
                code = ord(ch)
                out.append("\\u%d?" % (code if code < 32768 else code - 65536))
    return "".join(out)


def rtf_document(title, body):
    return (
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\n"
        "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\n"
        "{\\info{\\title " + rtf_escape(title) + "}}\n"
        "\\f0\\fs22 {\\b\\fs28 " + rtf_escape(title) + "}\\par\n"
        + rtf_escape(body.strip("\n")) + "\\par\n}\n"
    )


WELCOME = """
Welcome to Quarrix

These sample documents are a first Search Zone to try the program on. Each file shows one of the
document types Quarrix reads: plain text in three code pages (Windows, DOS and Unicode), HTML
pages, RTF and Word documents, in English and in Russian. Search for a word you see in one of
them, combine words with AND, OR and NOT, or end a word with * to find every word that starts
with it. The help pages of the program explain the whole query language.
"""

BORSCHT = """
Борщ по-домашнему

Свёклу, морковь и лук нарезать соломкой и потушить с томатной пастой. Капусту нашинковать и
опустить в кипящий бульон вместе с картофелем. Через десять минут добавить тушёные овощи,
лавровый лист и перец. Перед подачей положить ложку сметаны и посыпать зеленью.

Совет: борщ вкуснее на второй день.
"""

DACHA_NOTES = """
Заметки о даче, записанные в старом редакторе

Весной посадили малину вдоль забора и две яблони у колодца. Летом собрали три ведра смородины.
Осенью починили крышу сарая и заготовили дрова на зиму. Соседи обещали помочь с теплицей.
"""

LIGHTHOUSE = """
<!DOCTYPE html>
<html>
<head><title>The lighthouse keeper's log</title></head>
<body>
<h1>The lighthouse keeper's log</h1>
<p>The lighthouse on Gull Point was lit every evening from 1891 until 1967. Its keepers wrote a
short entry each night: the weather, the ships that passed and the state of the lamp.</p>
<p>A typical entry reads: <em>&quot;Fog from the west. Foghorn sounded four hours. Lamp trimmed
at midnight. Two schooners &amp; one steamer passed northward.&quot;</em></p>
<p>Today the tower is a small museum; the old lens stands in the keeper's cottage.</p>
</body>
</html>
"""

BIRDS = """
<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>Наблюдение за птицами — Bird watching</title>
</head>
<body>
<h1>Наблюдение за птицами</h1>
<p>В субботу на озере мы насчитали сорок две цапли, пару лебедей и целую стаю чибисов.
Бинокль и блокнот — всё, что нужно для начала.</p>
<h2>Bird watching</h2>
<p>On Saturday at the lake we counted forty-two herons, a pair of swans and a whole flock of
lapwings. Binoculars and a notebook are all you need to begin.</p>
</body>
</html>
"""

BICYCLE = """
Keep the chain clean and lightly oiled: wipe it after every wet ride and oil it every few weeks.
Check the tyre pressure once a week; soft tyres wear quickly and make pedalling hard work.
Brake pads should be replaced when the grooves are gone. Once a season, check that the wheels
spin true and that no spoke is loose.
"""

TEA = """
Воду для зелёного чая не доводят до кипения: достаточно восьмидесяти градусов. Чайник сначала
ополаскивают горячей водой, затем засыпают заварку и дают ей раскрыться три минуты.
Кофе в этот день не подают — only tea, served in small cups.
"""

GARDEN_REPORT = """
Quarterly report on the community garden.
The volunteers planted forty apple trees and twelve rows of raspberries along the river path.
Watering schedules were agreed with the neighbours, and the tool shed finally has a working lock.
Next season we hope to add beehives, a compost station and benches for visitors.
"""

LIBRARY_RULES = """
Книги выдаются на две недели; продлить срок можно по телефону. Словари и энциклопедии
читают только в читальном зале. Пожалуйста, не оставляйте закладки из бумаги с клеем.
Новые поступления выставлены на полке у входа.
"""

# name -> bytes
TEXT_SAMPLES = {
    "welcome.txt": lambda: crlf(WELCOME).encode("utf-8"),
    "borscht_recipe.txt": lambda: crlf(BORSCHT).encode("cp1251"),
    "dacha_notes.txt": lambda: crlf(DACHA_NOTES).encode("cp866"),
    "lighthouse.htm": lambda: crlf(LIGHTHOUSE).encode("ascii"),
    "bird_watching.html": lambda: crlf(BIRDS).encode("utf-8"),
    "bicycle_care.rtf": lambda: rtf_document("Bicycle care", BICYCLE).encode("ascii"),
    "tea_ceremony.rtf": lambda: rtf_document("Чайная церемония", TEA).encode("ascii"),
}

# Word documents: name -> (title, body); their RTF sources are kept in this folder.
WORD_SAMPLES = {
    "garden_report.doc": ("Community garden", GARDEN_REPORT),
    "library_rules.doc": ("Правила библиотеки", LIBRARY_RULES),
}


def make_word_documents():
    soffice = shutil.which("soffice")
    for name, (title, body) in WORD_SAMPLES.items():
        source = SOURCE / (pathlib.Path(name).stem + ".rtf")
        source.write_bytes(rtf_document(title, body).encode("ascii"))
        if not soffice:
            print("soffice not found: keeping", name, file=sys.stderr)
            continue
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([soffice, "--headless", "--convert-to", "doc:MS Word 97", "--outdir",
                            out, str(source)], check=True, capture_output=True)
            shutil.copyfile(pathlib.Path(out) / name, TARGET / name)


def main():
    TARGET.mkdir(exist_ok=True)
    for name, make in TEXT_SAMPLES.items():
        (TARGET / name).write_bytes(make())
    make_word_documents()
    return 0


if __name__ == "__main__":
    sys.exit(main())
