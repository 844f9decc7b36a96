#!/usr/bin/env python3
"""Writes bench/RESULTS.md from the outputs of bench/run-all (all figures of one run)."""
import json, os, platform, re, subprocess, sys, datetime

out, sizes, command = sys.argv[1], sys.argv[2].split(','), sys.argv[3]

def kv(line):
    return {k: v for k, v in re.findall(r'(\w+)=(\S+)', line)}

def machine():
    cpu = 'unknown CPU'
    try:
        for line in open('/proc/cpuinfo'):
            if line.startswith('model name'):
                cpu = line.split(':', 1)[1].strip(); break
    except OSError:
        pass
    mem = os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30
    def ver(cmd):
        try:
            return subprocess.run(cmd, capture_output=True, text=True).stdout.strip().splitlines()[0]
        except Exception:
            return '?'
    load = os.getloadavg()
    return (f"{os.cpu_count()} cores ({cpu}), {mem:.0f} GB RAM, {platform.system()} "
            f"{platform.release()}, SQLite {ver(['sqlite3', '--version']).split(' ')[0]}, "
            f"load average at the end {load[0]:.1f}")

# The other Google Benchmark sections: each benchmark's time and its counters (the figure
# beside which it is measured is among the counters, with the ratio).
sections = [
    ('marks', 'Days marked in the month calendar, the holiday note and a day change (`marks.cpp`, '
              '`interactive.cpp`)'),
    ('writertools', 'The diary as a book and spell-check (`writertools.cpp`)'),
    ('paste', 'Pasting a line of a megabyte (`paste.cpp`)'),
    ('stalls', 'Longest time the window did not turn during search and bulk changes (`search.cpp`)'),
]

def number(v):
    if isinstance(v, float):
        return f'{v:.3g}' if abs(v) < 1000 else f'{v:.0f}'
    return str(v)

def gb_table(title, data):
    skip = {'name', 'run_name', 'run_type', 'repetitions', 'repetition_index', 'threads',
            'iterations', 'real_time', 'cpu_time', 'time_unit', 'family_index',
            'per_family_instance_index', 'label', 'aggregate_name', 'aggregate_unit',
            'error_occurred', 'error_message'}
    print(f'\n{title}:\n')
    print('| benchmark | time | figures |')
    print('|---|---:|---|')
    for b in data.get('benchmarks', []):
        if b.get('error_occurred'):
            print(f"| {b['name']} | failed | {b.get('error_message', '')} |"); continue
        counters = ', '.join(f'{k} {number(v)}' for k, v in b.items() if k not in skip)
        label = f" ({b['label']})" if b.get('label') else ''
        print(f"| {b['name']}{label} | {b['real_time']:.3g} {b.get('time_unit', '')} | {counters} |")

print('# Benchmark results\n')
print(f'Written by `{command.strip()}` on {datetime.date.today().isoformat()}.\n')
print(f'Machine: {machine()}.\n')
print('Every figure below was measured in this one run. "floor" is SQLite alone running the '
      'same statements on the same file through its C interface (for a day change: the day '
      'query; for open: every statement the open runs, on a fresh connection; for save, add '
      'and delete: the write, committed, plus the day query); ratio = program median / floor '
      'median. The program figures include the painting of the window (offscreen platform).\n')

goals = {'day_change': 'p99 ≤ 16 ms, median ≤ 5 ms', 'open': 'p99 ≤ 300 ms',
         'save': '—', 'add': 'median ≤ 1.5 × floor', 'delete': 'median ≤ 1.5 × floor'}
for n in sizes:
    path = os.path.join(out, f'fig-{n}.txt')
    if not os.path.exists(path):
        continue
    lines = open(path).read().splitlines()
    diary = next((kv(l) for l in lines if l.startswith('DIARY')), {})
    print(f"## {int(n):,} entries\n".replace(',', ' '))
    if diary:
        print(f"{diary.get('entries')} entries on {diary.get('days')} days, "
              f"{diary.get('special_days')} special days, {diary.get('mbytes')} MB.\n")
    print('| action | median | p90 | p99 | runs | floor median | floor p99 | ratio | goal |')
    print('|---|---:|---:|---:|---:|---:|---:|---:|---|')
    journal = []
    for l in lines:
        if not l.startswith('FIGURE'):
            continue
        name = l.split()[1]
        f = kv(l)
        if name.startswith('journal'):
            journal.append((name, f)); continue
        print(f"| {name} | {float(f['median_ms']):.2f} ms | {float(f['p90_ms']):.2f} ms | "
              f"{float(f['p99_ms']):.2f} ms | {f['n']} | {float(f['floor_median_ms']):.2f} ms | "
              f"{float(f['floor_p99_ms']):.2f} ms | {float(f['ratio']):.2f} | {goals.get(name, '')} |")
    for l in lines:
        if l.startswith('FIRSTOPEN_OLD'):
            f = kv(l)
            print(f"\nFirst open of an older calendar (the two lookup indexes built): "
                  f"{float(f['ms']):.0f} ms, longest time without a turn of the event loop "
                  f"{float(f['longest_freeze_ms']):.0f} ms, progress window shown: "
                  f"{f['progress_window']}.")
        elif l.startswith('FIRSTOPEN '):
            print(f"\nFirst open of this file in the run: {float(kv(l)['ms']):.0f} ms.")
    if journal:
        print('\nJournal modes, SQLite alone (each write committed):\n')
        print('| write | median | p90 | p99 |')
        print('|---|---:|---:|---:|')
        for name, f in journal:
            print(f"| {name.replace('journal_', '')} | {float(f['median_ms']):.2f} ms | "
                  f"{float(f['p90_ms']):.2f} ms | {float(f['p99_ms']):.2f} ms |")
    steps = [l.split() for l in lines if l.startswith('STEP ')]
    if steps:
        print('\nWhere the time goes: each step timed on its own, in the order the window runs it '
              '(open: one reopen; day change: a click on a random day, then the pieces of '
              'loading that day again; `open_floor`: the open\'s statements in plain SQLite):\n')
        print('| action | step | median | p90 | p99 | runs |')
        print('|---|---|---:|---:|---:|---:|')
        for p in steps:
            f = kv(' '.join(p[3:]))
            print(f"| {p[1]} | {p[2]} | {float(f['median_ms']):.3f} ms | {float(f['p90_ms']):.3f} ms | "
                  f"{float(f['p99_ms']):.3f} ms | {f['n']} |")
    load = os.path.join(out, f'load-{n}.txt')
    if os.path.exists(load):
        avgs = [l.split('load average:')[1].strip() for l in open(load) if 'load average:' in l]
        if avgs:
            print(f"\nLoad average (1, 5, 15 min) before and after the figures: "
                  f"{' → '.join(avgs)}.")
    gb = os.path.join(out, f'gb-searchdump-{n}.json')
    if os.path.exists(gb):
        data = json.load(open(gb))
        print('\nSearch, export and import (Google Benchmark; beside the `sqlite3` shell on the '
              'same file):\n')
        print('| benchmark | program | sqlite3 shell | ratio |')
        print('|---|---:|---:|---:|')
        for b in data.get('benchmarks', []):
            if b.get('error_occurred'):
                print(f"| {b['name']} | failed: {b.get('error_message', '')} | | |"); continue
            if 'ratio_to_shell' in b:
                print(f"| {b['name']} | {b['real_time']:.0f} ms | {b['shell_ms']:.0f} ms | "
                      f"{b['ratio_to_shell']:.2f} |")
            elif 'tavolin_s' in b:
                print(f"| {b['name']} | {b['tavolin_s']:.2f} s | {b['sqlite3_s']:.2f} s | "
                      f"{b['ratio']:.2f} |")
    for name, title in sections:
        gb = os.path.join(out, f'gb-{name}-{n}.json')
        if os.path.exists(gb):
            gb_table(title, json.load(open(gb)))
    print()

sp = os.path.join(out, 'startup.txt')
if os.path.exists(sp):
    print('## Start-up to the shown window\n')
    print('Each a process of its own, from its start until its first window is exposed and '
          'painted; its CPU time (user + system); peak memory (VmHWM) at that moment; '
          'medians.\n')
    print('| program | median | p90 | CPU | peak memory | runs |')
    print('|---|---:|---:|---:|---:|---:|')
    rows = {}
    plat = ''
    for l in open(sp).read().splitlines():
        if l.startswith('STARTUP') and 'median_ms' in l:
            f = kv(l); rows[l.split()[1]] = f
            print(f"| {l.split()[1]} | {float(f['median_ms']):.0f} ms | {float(f['p90_ms']):.0f} ms | "
                  f"{float(f.get('cpu_median_ms', 0)):.0f} ms | "
                  f"{float(f['max_rss_mb']):.1f} MB | {f['n']} |")
        elif l.startswith('STARTUP platform'):
            plat = kv(l)['platform']
    if 'startup_program' in rows and 'startup_bare_qt' in rows:
        p, b = rows['startup_program'], rows['startup_bare_qt']
        cpu = ''
        if float(b.get('cpu_median_ms', 0)) > 0:
            cpu = f", {float(p['cpu_median_ms']) / float(b['cpu_median_ms']):.2f} × the CPU time"
        print(f"\nProgram / bare window: {float(p['median_ms']) / float(b['median_ms']):.2f} × the "
              f"time{cpu}, {float(p['max_rss_mb']) - float(b['max_rss_mb']):+.1f} MB. "
              f"Platform: {plat}.")
        if 'startup_text_floor' in rows:
            t = rows['startup_text_floor']
            print(f"\nText floor (the bare window with a menu bar and one line of text) / bare "
                  f"window: {float(t['median_ms']) / float(b['median_ms']):.2f} × the time, "
                  f"{float(t['max_rss_mb']) - float(b['max_rss_mb']):+.1f} MB; program / text "
                  f"floor: {float(p['median_ms']) / float(t['median_ms']):.2f} × the time.")
