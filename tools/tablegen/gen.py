#!/usr/bin/env python3
"""Writes res/data/<table>.json for every static table.

The rows printed in the design documents are transcribed by hand into given/<table>.json and are
copied unchanged. Where a table holds more rows than were given, the rules below add rows of our
own (plain placeholder texts, values that keep every stated invariant and cross-reference) so
that real game data can replace them later. Which keys of each table are ours is written to
generated.json beside this script.

Usage: tools/tablegen/gen.py [--check]   (--check: fail if res/data differs from the output)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
OUT = os.path.join(ROOT, 'res', 'data')

sys.path.insert(0, HERE)
import rules  # noqa: E402


def load_given():
    given = {}
    gdir = os.path.join(HERE, 'given')
    for fn in sorted(os.listdir(gdir)):
        if fn.endswith('.json'):
            with open(os.path.join(gdir, fn), encoding='utf-8') as f:
                doc = json.load(f)
            given[doc['table']] = doc
    return given


def render(fields, rows):
    """The data file: field names, a type letter per field, and one list per row (key first,
    then the values in field order; null where a row lacks the field)."""
    names = [f for f, _ in fields]
    types = ''.join(t for _, t in fields)
    lines = []
    for key, row in rows:
        vals = [key] + [row.get(n) for n in names]
        lines.append(json.dumps(vals, ensure_ascii=False, separators=(',', ':')))
    body = ',\n'.join(lines)
    return ('{"fields":' + json.dumps(names, ensure_ascii=False, separators=(',', ':')) +
            ',"types":"' + types + '",\n"rows":[\n' + body + ('\n' if body else '') + ']}\n')


def main():
    check = '--check' in sys.argv
    given = load_given()
    tables = rules.build_all(given)
    missing = [n for n in rules.TABLE_NAMES if n not in tables]
    if missing:
        sys.exit('no rows for: ' + ', '.join(missing))
    os.makedirs(OUT, exist_ok=True)
    report = {}
    stale = []
    for name in rules.TABLE_NAMES:
        fields, rows, made = tables[name]
        text = render(fields, rows)
        path = os.path.join(OUT, name + '.json')
        if check:
            old = open(path, encoding='utf-8').read() if os.path.exists(path) else None
            if old != text:
                stale.append(name)
        else:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        report[name] = {'rows': len(rows), 'given': len(rows) - len(made),
                        'complete_as_given': bool(given.get(name, {}).get('complete')),
                        'generated_keys': rules.compress(sorted(made))}
    if check:
        if stale:
            sys.exit('res/data is stale for: ' + ', '.join(stale))
        return
    with open(os.path.join(HERE, 'generated.json'), 'w', encoding='utf-8') as f:
        json.dump(report, f, ensure_ascii=False, indent=1)
        f.write('\n')


if __name__ == '__main__':
    main()
