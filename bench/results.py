#!/usr/bin/env python3
"""Turns the outputs of bench/run-all into sections of bench/RESULTS.md.

    results.py OUT SIZES COMMAND [RESULTS.md]

OUT is run-all's output folder, SIZES the diary sizes of the run (comma-separated), COMMAND
the command line to quote. With RESULTS.md given, the sections this run produced replace the
sections of the same "## " heading in that file, in place; sections it did not produce stay as
they are, and a new section goes to the end. Without it the sections are printed.

Each section has one table, every figure in it beside its floor (SQLite alone or a bare Qt
window) measured in the same run, and the ratio. The headings are fixed texts (with the size
where a section is per size), so that a later run finds and replaces them.
"""
import datetime, json, os, platform, re, subprocess, sys, textwrap


def kv(line):
    return {k: v for k, v in re.findall(r'(\w+)=(\S+)', line)}


def size_text(n):
    return f'{int(n):,}'.replace(',', ' ')


def ms(v, digits=2):
    return f'{float(v):.{digits}f} ms'


def ratio(a, b):
    a, b = float(a), float(b)
    if b <= 0:
        return '—'
    # two decimals, or two significant digits for a ratio far below 1
    return f'{a / b:.2f}' if a / b >= 0.1 else f'{a / b:.2g}'


def machine():
    cpu = 'unknown CPU'
    try:
        for line in open('/proc/cpuinfo'):
            if line.startswith('model name'):
                cpu = line.split(':', 1)[1].strip()
                break
    except OSError:
        pass
    mem = os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30

    def first_word(cmd):
        try:
            return subprocess.run(cmd, capture_output=True, text=True).stdout.split()[0]
        except Exception:
            return '?'
    return (f'{os.cpu_count()} cores ({cpu}), {mem:.0f} GB RAM, {platform.system()}, '
            f'SQLite {first_word(["sqlite3", "--version"])}')


class Run:
    """What every section says about the run it comes from."""

    def __init__(self, out, sizes, command):
        self.out, self.sizes, self.command = out, sizes, command.strip()
        self.meta = {}
        path = os.path.join(out, 'meta.txt')
        if os.path.exists(path):
            self.meta = kv(open(path).read())
        self.date = datetime.date.today().isoformat()
        self.machine = machine()

    def path(self, name):
        return os.path.join(self.out, name)

    def loads(self, names):
        """The 1-minute load averages in the given uptime files, as 'a–b'."""
        values = []
        for name in names:
            p = self.path(name)
            if os.path.exists(p):
                for line in open(p):
                    if 'load average:' in line:
                        values.append(float(line.split('load average:')[1].split(',')[0]))
        if not values:
            return ''
        lo, hi = min(values), max(values)
        return f'{lo:.1f}' if lo == hi else f'{lo:.1f}–{hi:.1f}'

    def line(self, loads):
        build = self.meta.get('build_type') or 'unknown'
        load = self.loads(loads)
        load = f', load average (1 min) {load} during the run' if load else ''
        return (f'Run: `{self.command}` on {self.date}, {build} build; {self.machine}{load}.')


def gb_rows(run, name, n):
    """The benchmarks of one Google Benchmark output, by name without its '/…' suffixes;
    the median when the run repeated them."""
    p = run.path(f'gb-{name}-{n}.json')
    if not os.path.exists(p):
        return None
    rows = {}
    for b in json.load(open(p)).get('benchmarks', []):
        if b.get('run_type') == 'aggregate' and b.get('aggregate_name') != 'median':
            continue
        key = b.get('run_name', b['name']).split('/')[0]
        if b.get('run_type') == 'aggregate' or key not in rows:
            rows[key] = b
    return rows


def two(v):
    return f'{v:.2f}'


def opt(b, key, fmt):
    """A counter formatted, or a dash when the run has none (e.g. no sqlite3 shell)."""
    return fmt(b[key]) if key in b else '—'


def failed(b):
    return f"failed: {b.get('error_message', '')}" if b.get('error_occurred') else ''


# ---- the open, day change and writes, one section per size --------------------------------

GOALS = {'open': 'p99 ≤ 300 ms', 'day_change': 'p99 ≤ 16 ms, median ≤ 5 ms', 'save': '—',
         'add': 'median ≤ 1.5 × floor', 'delete': 'median ≤ 1.5 × floor'}


def fig_lines(run, n):
    p = run.path(f'fig-{n}.txt')
    return open(p).read().splitlines() if os.path.exists(p) else None


def action_section(run, n, lines):
    body = []
    diary = next((kv(l) for l in lines if l.startswith('DIARY')), {})
    if diary:
        body.append(f"{size_text(diary.get('entries', n))} entries on "
                    f"{size_text(diary.get('days', 0))} days, "
                    f"{size_text(diary.get('special_days', 0))} special days, "
                    f"{diary.get('mbytes')} MB. `TAVOLIN_BENCH_FIGURES=1`, offscreen; each "
                    'figure includes the painting of the window.')
        body.append('')
    body.append(run.line([f'load-{n}.txt']))
    body.append('')
    body.append('Floor: the same statements on the same file through SQLite\'s C interface (open: '
                'every statement the open runs, on a fresh connection; day change: the day '
                'query; save, add, delete: the write, committed, plus the day query).')
    body.append('')
    body.append('| action | median | p90 | p99 | runs | floor median | floor p99 | ratio | goal |')
    body.append('|---|---:|---:|---:|---:|---:|---:|---:|---|')
    for l in lines:
        if not l.startswith('FIGURE ') or l.split()[1].startswith('journal'):
            continue
        name, f = l.split()[1], kv(l)
        body.append(f"| {name} | {ms(f['median_ms'])} | {ms(f['p90_ms'])} | {ms(f['p99_ms'])} | "
                    f"{f['n']} | {ms(f['floor_median_ms'])} | {ms(f['floor_p99_ms'])} | "
                    f"{float(f['ratio']):.2f} | {GOALS.get(name, '')} |")
    notes = []
    for l in lines:
        if l.startswith('FIRSTOPEN '):
            notes.append(f"First open of this file in the run: {float(kv(l)['ms']):.0f} ms.")
        elif l.startswith('FIRSTOPEN_OLD'):
            f = kv(l)
            notes.append(f"First open of an older calendar (its lookup indexes built): "
                         f"{float(f['ms']):.0f} ms, longest time without a turn of the event "
                         f"loop {float(f['longest_freeze_ms']):.0f} ms, progress window shown: "
                         f"{f['progress_window']}.")
    if notes:
        body += ['', ' '.join(notes)]
    return f'Open, day change, save, add and delete at {size_text(n)} entries', body


# The floor of a step: the open_floor lines that run the step's statements alone.
STEP_FLOORS = {('open', 'LoadMaxIndex'): ['MAX', 'COUNT'],
               ('open', 'LoadSpecialDays'): ['special_days'],
               ('open', 'LoadSpecialDays_cpu'): ['special_days_cpu'],
               ('open', 'LoadBirthdays'): ['birthdays']}


def steps_section(run, n, lines):
    steps = [(l.split()[1], l.split()[2], kv(l)) for l in lines if l.startswith('STEP ')]
    floors = {s: f for a, s, f in steps if a == 'open_floor'}
    body = [run.line([f'load-{n}.txt']), '',
            'Each step of an open (one reopen) and of a day change (a click on a random day, '
            'then the pieces of loading that day again) timed on its own, in the order the '
            'window runs them; `_cpu`: CPU time of the window\'s thread. Floor: the step\'s '
            'statements alone through SQLite\'s C interface, where the step has one.', '',
            '| action | step | median | p90 | p99 | runs | floor median | ratio |',
            '|---|---|---:|---:|---:|---:|---:|---:|']
    for action, step, f in steps:
        if action == 'open_floor':
            continue
        parts = [floors[p] for p in STEP_FLOORS.get((action, step), []) if p in floors]
        floor = sum(float(p['median_ms']) for p in parts) if parts else None
        body.append(f"| {action} | {step} | {ms(f['median_ms'], 3)} | {ms(f['p90_ms'], 3)} | "
                    f"{ms(f['p99_ms'], 3)} | {f['n']} | "
                    f"{ms(floor, 3) if floor is not None else '—'} | "
                    f"{ratio(f['median_ms'], floor) if floor is not None else '—'} |")
    return f'Steps of an open and a day change at {size_text(n)} entries', body


# ---- sections with the size as a column --------------------------------------------------

def journal_section(run, figs):
    body = [run.line([f'load-{n}.txt' for n in figs]), '',
            'SQLite alone on the diary of each size, an insert and a delete each committed '
            '(as "neu" and "löschen" write them), in the rollback journal the program uses and '
            'in WAL (`synchronous=NORMAL`); the rollback journal is the floor of the program\'s '
            'add and delete above.', '',
            '| entries | write | rollback median | rollback p99 | WAL median | WAL p99 | '
            'WAL / rollback |',
            '|---:|---|---:|---:|---:|---:|---:|']
    for n, lines in figs.items():
        f = {l.split()[1].replace('journal_', ''): kv(l) for l in lines
             if l.startswith('FIGURE journal_')}
        for w in ('insert', 'delete'):
            r, wal = f.get(f'rollback_{w}'), f.get(f'wal_{w}')
            if not r or not wal:
                continue
            body.append(f"| {size_text(n)} | {w} | {ms(r['median_ms'])} | {ms(r['p99_ms'])} | "
                        f"{ms(wal['median_ms'])} | {ms(wal['p99_ms'])} | "
                        f"{ratio(wal['median_ms'], r['median_ms'])} |")
        if 'wal_leave' in f:
            body.append(f"| {size_text(n)} | leaving WAL (checkpoint, back to rollback) | | | "
                        f"{ms(f['wal_leave']['median_ms'])} | | |")
    return 'Journal modes, SQLite alone', body


SEARCHES = {'BM_SearchUmlaut': '"ärger"', 'BM_SearchAscii': '"garten"',
            'BM_SearchRare': '"özlem"', 'BM_SearchSharpS': '"strasse" (also ß)'}


def search_section(run, sizes):
    body = [run.line([f'load-{n}.txt' for n in sizes]), '',
            '`tavolin_bench --benchmark_filter=BM_Search`: what "Suchen" runs with the text '
            'criterion (the hits\' keys in their order and the grid\'s first rows), CPU time '
            '(user + sys) beside the `sqlite3` shell\'s `SELECT COUNT(*) … LIKE` on the same '
            'file (its `.timer`, median of three), which neither folds umlauts nor sorts. '
            'Further floors: the program\'s LIKE alone counting against the same shell count, '
            'and the whole search against the shell\'s `SELECT TAGINDEX … ORDER BY +DATUM, '
            '+KATEGORIE`.', '',
            '| entries | search | hits | program CPU | shell count CPU | CPU ratio (goal ≤ 1.2) '
            '| wall ratio | LIKE alone / shell count | program / shell sorted keys |',
            '|---:|---|---:|---:|---:|---:|---:|---:|---:|']
    for n, rows in sizes.items():
        for key, b in rows.items():
            if not key.startswith('BM_Search'):
                continue
            what = SEARCHES.get(key, key)
            if failed(b) or 'shell_ms' not in b:
                body.append(f"| {size_text(n)} | {what} | | {failed(b) or b.get('label', '')} "
                            '| | | | | |')
                continue
            body.append(f"| {size_text(n)} | {what} | {size_text(b.get('hits', 0))} | "
                        f"{opt(b, 'cpu_ms', lambda v: ms(v, 0))} | "
                        f"{opt(b, 'shell_cpu_ms', lambda v: ms(v, 0))} | "
                        f"{opt(b, 'cpu_ratio_to_shell', two)} | {two(b['ratio_to_shell'])} | "
                        f"{opt(b, 'like_cpu_ratio', two)} | {opt(b, 'cpu_ratio_to_sorted', two)} |")
    return 'Search beside the sqlite3 shell', body


STALLS = {'BM_StallSearch': 'search "garten"',
          'BM_StallDelete': 'bulk delete (with its backup copy)',
          'BM_StallCategory': 'bulk category change (backup copy, change, search again)'}


def stalls_section(run, sizes):
    body = [run.line([f'load-{n}.txt' for n in sizes]), '',
            '`tavolin_bench --benchmark_filter=Stall`: one click in the real search dialog '
            '(questions answered Yes at once); the longest time its event loop did not turn, how '
            'much of that gap the GUI thread stood ready but waited for a processor, beside the '
            'same statements in plain SQLite on the GUI thread (which would hold the window that '
            'long). The bulk changes work on every entry, after a search without criterion.', '',
            '| entries | action | hits | longest stall (goal ≤ 100 ms) | of it waiting for a '
            'processor | plain SQLite | stall / plain |',
            '|---:|---|---:|---:|---:|---:|---:|']
    for n, rows in sizes.items():
        for key, b in rows.items():
            if key not in STALLS:
                continue
            if failed(b):
                body.append(f'| {size_text(n)} | {STALLS[key]} | {failed(b)} | | | | |')
                continue
            body.append(f"| {size_text(n)} | {STALLS[key]} | {size_text(b.get('hits', 0))} | "
                        f"{ms(b['stall_ms'], 1)} | "
                        f"{opt(b, 'stall_waiting_for_cpu_ms', lambda v: ms(v, 1))} | "
                        f"{opt(b, 'plain_sqlite_ms', lambda v: f'{v / 1000:.2f} s')} | "
                        f"{opt(b, 'stall_to_plain', lambda v: ratio(v, 1))} |")
    return "Longest time the search dialog's window did not turn", body


def dump_section(run, sizes):
    body = [run.line([f'load-{n}.txt' for n in sizes]), '',
            '`tavolin_bench --benchmark_filter=Dump`: export of the open diary to a new file, '
            'flushed to the disk, and import of that dump into a new calendar, beside the '
            '`sqlite3` shell\'s `.dump` (its output flushed as well) and its reading of its own '
            'dump, on the same diary.', '',
            '| entries | benchmark | dump | program | sqlite3 shell | ratio (wall) | '
            'ratio (CPU) |',
            '|---:|---|---:|---:|---:|---:|---:|']
    for n, rows in sizes.items():
        for key in ('DumpExport', 'DumpImport'):
            b = rows.get(key)
            if b is None:
                continue
            if failed(b):
                body.append(f'| {size_text(n)} | {key} | {failed(b)} | | | | |')
                continue
            body.append(f"| {size_text(n)} | {key} | {b.get('dump_MB', 0):.0f} MB | "
                        f"{b['tavolin_s']:.2f} s | {b['sqlite3_s']:.2f} s | {b['ratio']:.2f} | "
                        f"{b.get('cpu_ratio', 0):.2f} |")
    return 'Dump export and import beside the sqlite3 shell', body


def unit_time(b):
    unit = {'ns': 'ns', 'us': 'µs', 'ms': 'ms', 's': 's'}.get(b.get('time_unit', 'ns'), '')
    return f"{b['real_time']:.3g} {unit}"


MARKS = {'BM_MonthMarks': "a month turn's marks: the shown days with entries, holidays, "
                          'special days, birthdays',
         'BM_DayMarks': 'the 42 shown days: holidays, special days, birthdays, tooltips',
         'HolidayNote': "one day's holiday note, birthdays included",
         'SelectDay': 'a day change, click to painted'}


def marks_section(run, sizes):
    body = [run.line([f'load-{n}.txt' for n in sizes]), '',
            "`tavolin_bench --benchmark_filter='MonthMarks|DayMarks|HolidayNote|"
            "SelectDay/program'`. Floor: SQLite's query of the shown days with entries through "
            'its C interface, in the same run; the note and the day change have none here (the '
            'day change\'s is in the sections per size).', '',
            '| entries | benchmark | what | program | SQLite alone | ratio |',
            '|---:|---|---|---:|---:|---:|']
    for n, rows in sizes.items():
        for key, what in MARKS.items():
            b = rows.get(key)
            if b is None:
                continue
            name = f'`{key}` | {what}'
            if failed(b):
                body.append(f'| {size_text(n)} | {name} | {failed(b)} | | |')
            elif 'ours_ms' in b:
                body.append(f"| {size_text(n)} | {name} | {ms(b['ours_ms'], 3)} | "
                            f"{ms(b['sqlite_ms'], 3)} | {b['ratio_to_sqlite']:.2f} |")
            else:
                body.append(f'| {size_text(n)} | {name} | {unit_time(b)} | — | — |')
    return 'Month marks, holiday note and day change', body


BOOK_GOALS = {'BuchText': ('plain text', '1.5'), 'BuchMarkdown': ('Markdown', '1.5'),
              'BuchHtml': ('HTML', '2')}


def book_section(run, sizes):
    body = [run.line([f'load-{n}.txt' for n in sizes]), '',
            "`tavolin_bench --benchmark_filter=Buch`: the whole diary (all days, all "
            'categories, holidays and special days) rendered to a device that keeps nothing, '
            'best of the runs, CPU time of the working thread. Floor: the export\'s own '
            'statement (the same rows in the same order) through SQLite\'s C interface, every '
            'byte of each date and text added up, in the same run. "to a file": the same export '
            'to a file flushed before it takes its name.', '',
            '| entries | format | program CPU | floor CPU | CPU ratio | goal | wall ratio | to a '
            'file / floor (wall) | output |',
            '|---:|---|---:|---:|---:|---:|---:|---:|---:|']
    pdf = []
    for n, rows in sizes.items():
        for key, (what, goal) in BOOK_GOALS.items():
            b = rows.get(key)
            if b is None:
                continue
            if failed(b):
                body.append(f'| {size_text(n)} | {what} | {failed(b)} | | | | | | |')
                continue
            body.append(f"| {size_text(n)} | {what} | {b['tavolin_cpu_s']:.3f} s | "
                        f"{b['sqlite_read_cpu_s']:.3f} s | {b['cpu_ratio']:.2f} | {goal} | "
                        f"{b['ratio']:.2f} | {b.get('file_ratio', 0):.2f} | "
                        f"{size_text(round(b.get('out_MB', 0)))} MB |")
        b = rows.get('BuchPdf')
        if b is not None and not failed(b):
            pdf.append(f"{size_text(n)} entries: {b['pages']:.0f} pages, "
                       f"{b['pages_per_cpu_s']:.0f} per CPU second, {b['pages_per_s']:.0f} per "
                       'second of wall time')
    if pdf:
        body += ['', 'PDF (`BuchPdf`, A4 at 300 dpi, the first 700 days): ' + '; '.join(pdf) + '.']
    return 'The diary as a book', body


def spell_section(run, n, rows):
    load, typed = rows.get('SpellLoad1MB'), rows.get('SpellType1MB')
    body = [run.line([f'load-{n}.txt']), '',
            "`tavolin_bench --benchmark_filter=Spell`: a megabyte of German text (17 000 lines, "
            'some words misspelt) in an 860 × 520 memo with the checker on (de_DE), beside the '
            'same `QPlainTextEdit` without a checker (the floor); medians of 15 loads and 300 '
            'keys.', '',
            '| what | with checker | without | ratio |',
            '|---|---:|---:|---:|']
    if load is not None and not failed(load):
        body.append(f"| loading the text (`setPlainText`) | {ms(load['load_ms_p50'], 1)} | "
                    f"{ms(load['bare_memo_ms_p50'], 1)} | {load['ratio']:.2f} |")
        body.append(f"| … and the marks on screen drawn | {ms(load['load_with_marks_ms_p50'], 1)} "
                    '| | |')
    if typed is not None and not failed(typed):
        body.append(f"| one key typed, marks drawn again, median | {ms(typed['key_ms_p50'])} | "
                    f"{ms(typed['bare_key_ms_p50'])} | {typed['ratio']:.2f} |")
        body.append(f"| one key typed, p99 | {ms(typed['key_ms_p99'])} | | |")
    return 'Spell-check in a memo of a megabyte', body


def paste_section(run, n, rows):
    b = rows.get('BM_PasteLongLine')
    if b is None:
        return None
    body = [run.line([f'load-{n}.txt']), '',
            '`tavolin_bench --benchmark_filter=PasteLongLine`: "Einfügen" of 1 048 576 '
            'characters without a blank or line break at the end of an entry, from the command '
            'to the repainted memo, beside a bare `QPlainTextEdit` of the same size taking the '
            'same megabyte already cut into lines of 1 024 characters (`insertPlainText` and '
            f'repaint), in the same run; calendar of {size_text(n)} entries.', '',
            '| the program | bare Qt editor | ratio |', '|---:|---:|---:|']
    if failed(b):
        body.append(f'| {failed(b)} | | |')
    else:
        body.append(f"| {ms(b['ours_ms'], 1)} | {ms(b['bare_qt_ms'], 1)} | "
                    f"{b['ratio_to_bare_qt']:.2f} |")
    return 'Pasting a line of a megabyte', body


PROBES = {'startup_program': 'the program (`tavolin_startprobe`)',
          'startup_bare_qt': 'bare `QMainWindow` (`tavolin_bare`), the floor',
          'startup_text_floor': 'bare window with the menu bar and a line of text '
                                '(`tavolin_bare --text`)'}


def startup_section(run, plat):
    p = run.path(f'startup-{plat}.txt')
    if not os.path.exists(p):
        return None
    rows = {}
    for l in open(p).read().splitlines():
        if l.startswith('STARTUP') and 'median_ms' in l:
            rows[l.split()[1]] = kv(l)
    bare = rows.get('startup_bare_qt')
    if not rows or bare is None:
        return None
    server = ' under `xvfb-run` (Xvfb `-noreset`)' if plat == 'xcb' else ''
    body = [run.line([f'load-startup-{plat}.txt']), '',
            f'`TAVOLIN_BENCH_FIGURES=startup`, Qt platform {plat}{server}: each probe a process '
            'of its own, from its start until its first window is exposed and painted, the '
            'probes in turn, one warm-up start; CPU time (user + system) of the start; peak '
            'memory (VmHWM) at that moment. Goal: the program within 1.2 × the bare window\'s '
            'time and within 32 MB.', '',
            '| probe | median | p90 | CPU | peak memory | runs | time / bare | CPU / bare |',
            '|---|---:|---:|---:|---:|---:|---:|---:|']
    for key, what in PROBES.items():
        f = rows.get(key)
        if f is None:
            continue
        body.append(f"| {what} | {ms(f['median_ms'], 1)} | {ms(f['p90_ms'], 1)} | "
                    f"{ms(f.get('cpu_median_ms', 0), 1)} | {float(f['max_rss_mb']):.1f} MB | "
                    f"{f['n']} | {ratio(f['median_ms'], bare['median_ms'])} | "
                    f"{ratio(f.get('cpu_median_ms', 0), bare.get('cpu_median_ms', 0))} |")
    return f'Start-up to the shown window, {plat}', body


def sections(run):
    out = []
    figs = {}
    for n in run.sizes:
        lines = fig_lines(run, n)
        if lines is None:
            continue
        figs[n] = lines
        out.append(action_section(run, n, lines))
    stepped = [n for n in figs if any(l.startswith('STEP ') for l in figs[n])]
    if stepped:
        out.append(steps_section(run, stepped[-1], figs[stepped[-1]]))
    if any(l.startswith('FIGURE journal_') for lines in figs.values() for l in lines):
        out.append(journal_section(run, figs))

    def per_size(name):
        found = {}
        for n in run.sizes:
            rows = gb_rows(run, name, n)
            if rows:
                found[n] = rows
        return found
    searchdump = per_size('searchdump')
    if any(k.startswith('BM_Search') for rows in searchdump.values() for k in rows):
        out.append(search_section(run, searchdump))
    stalls = per_size('stalls')
    if stalls:
        out.append(stalls_section(run, stalls))
    if any(k.startswith('Dump') for rows in searchdump.values() for k in rows):
        out.append(dump_section(run, searchdump))
    marks = per_size('marks')
    if marks:
        out.append(marks_section(run, marks))
    book = per_size('book')
    if book:
        out.append(book_section(run, book))
    for n, rows in per_size('spell').items():
        out.append(spell_section(run, n, rows))
    for n, rows in per_size('paste').items():
        out.append(paste_section(run, n, rows))
    for plat in ('offscreen', 'xcb'):
        out.append(startup_section(run, plat))
    return [s for s in out if s is not None]


# ---- merging into RESULTS.md ------------------------------------------------------------

PREAMBLE = """# Benchmark results

The latest run of each section. "floor" is the least the same work costs, measured in the same
run: SQLite alone running the same statements on the same file, or a bare Qt window or editor;
ratio = program / floor. How each figure is taken: `bench/README.md`.
"""


def split_sections(text):
    """Preamble and a list of [heading, lines] of a Markdown file, at '## ' lines outside
    code blocks."""
    pre, parts, fence = [], [], False
    for line in text.splitlines():
        if line.startswith('```'):
            fence = not fence
        if not fence and line.startswith('## '):
            parts.append([line[3:].strip(), []])
        elif parts:
            parts[-1][1].append(line)
        else:
            pre.append(line)
    return pre, parts


def strip_blank(lines):
    while lines and not lines[0].strip():
        lines = lines[1:]
    while lines and not lines[-1].strip():
        lines = lines[:-1]
    return lines


def render(pre, parts):
    text = '\n'.join(strip_blank(pre)) + '\n'
    for heading, lines in parts:
        text += f'\n## {heading}\n\n' + '\n'.join(strip_blank(lines)) + '\n'
    return text


def wrapped(lines):
    """Prose lines wrapped at 96 columns like the hand-written sections; tables as they are."""
    out = []
    for line in lines:
        if line.startswith('|') or len(line) <= 96:
            out.append(line)
        else:
            out += textwrap.wrap(line, 96, break_long_words=False, break_on_hyphens=False)
    return out


def merge(path, new):
    text = open(path, encoding='utf-8').read() if os.path.exists(path) else PREAMBLE
    pre, parts = split_sections(text)
    fresh = dict(new)
    for part in parts:
        if part[0] in fresh:
            part[1] = fresh.pop(part[0])
    parts += [[h, b] for h, b in new if h in fresh]
    tmp = path + '.new'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(render(pre, parts))
    os.replace(tmp, path)


def main(argv):
    if len(argv) not in (4, 5):
        sys.exit(__doc__)
    run = Run(argv[1], [s for s in argv[2].split(',') if s], argv[3])
    new = [(heading, wrapped(body)) for heading, body in sections(run)]
    if len(argv) == 5:
        merge(argv[4], new)
        for heading, _ in new:
            print(f'replaced or added: ## {heading}', file=sys.stderr)
    else:
        sys.stdout.write(render([], new).lstrip('\n'))


if __name__ == '__main__':
    main(sys.argv)
