import { describe, expect, it } from 'vitest';
import { resolveAttachedCard } from './attached-card.ts';
import type { CardNode } from './card-types.ts';

const template = (root: unknown, extra: Record<string, unknown> = {}) => ({
  key: 'reminder.single',
  version: 1,
  minCatalog: 5,
  dataContract: 1,
  root,
  ...extra,
});

const card = (root: unknown, data: unknown = {}, extra: Record<string, unknown> = {}) => ({
  schema: 'lurq.card.v2',
  renderer: 'dsl',
  template: template(root),
  deps: ['reminders:c1'],
  data,
  validUntil: null,
  ...extra,
});

const text = (value: unknown) => ({ t: 'text', value });
const col = (children: unknown[]) => ({ t: 'col', children });
const nested = (depth: number): unknown => (depth === 1 ? { t: 'divider' } : col([nested(depth - 1)]));
const many = (count: number) => col(Array.from({ length: count - 1 }, () => ({ t: 'divider' })));
const list = () => ({
  t: 'list',
  items: { $: 'data.items' },
  key: '@.id',
  item: text({ $: '@.name' }),
});
const thumb = (url: unknown) => col([{ t: 'thumbnail', url }, text('kept')]);
const items = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1, name: `n${i}` }));
const setStatus = { type: 'reminder.setStatus', args: { taskId: { $: 'data.taskId' }, status: 'PAUSED' } };

describe('resolveAttachedCard', () => {
  it.each([
    ['not an object', 'card', 'invalid_card'],
    ['another renderer', { ...card(text('x')), renderer: 'html' }, 'unsupported_renderer'],
    ['201 nodes', card(many(201)), 'node_limit_exceeded'],
    ['a 13-deep tree', card(nested(13)), 'depth_limit_exceeded'],
    ['1001 UTF-16 units', card(text('a'.repeat(1001))), 'text_limit_exceeded'],
    ['501 code points', card(text('😀'.repeat(250) + 'a'.repeat(251))), 'text_limit_exceeded'],
    ['501 code points from data', card(text({ $: 'data.v' }), { v: 'é'.repeat(501) }), 'text_limit_exceeded'],
    ['21 list items', card(list(), { items: items(21) }), 'list_limit_exceeded'],
    ['a duplicate list key', card(list(), { items: [{ id: 1 }, { id: 1 }] }), 'invalid_list_key'],
    ['a missing list key', card(list(), { items: [{ name: 'a' }] }), 'invalid_list_key'],
    ['minCatalog 6', { ...card(text('x')), template: template(text('x'), { minCatalog: 6 }) }, 'unsupported_catalog'],
    ['an unknown component', card({ t: 'marquee' }), 'unsupported_component'],
    ['an unknown enum value', card({ t: 'text', value: 'x', style: 'huge' }), 'unsupported_enum'],
    ['an unknown octo state in data', card({ t: 'octo', state: { $: 'data.s' } }, { s: 'asleep' }), 'unsupported_enum'],
    ['a node that is not an object', card(col(['text'])), 'invalid_template'],
    ['a bad path', card(text({ $: 'window.x' })), 'invalid_template'],
    ['a number where a text goes', card(text({ $: 'data.n' }), { n: 3 }), 'value_type_mismatch'],
    ['data that is a list', card(text('x'), []), 'invalid_data'],
    [
      'a switch without its task id',
      card({ t: 'switch', on: true, enabled: true, action: setStatus }),
      'invalid_action_args',
    ],
    [
      '21 avatars',
      card({ t: 'avatars', personNos: { $: 'data.p' } }, { p: items(21).map(String) }),
      'list_limit_exceeded',
    ],
    ['a thumbnail url of 4097 characters', card(thumb(`https://x.test/${'a'.repeat(4082)}`)), 'text_limit_exceeded'],
    ['no schema mark', { ...card(text('x')), schema: 'lurq.card.v1' }, 'invalid_card'],
    ['a validUntil without offset', card(text('x'), {}, { validUntil: '2026-12-16T10:00:00' }), 'invalid_card'],
  ])('refuses %s', (_name, input, reason) => {
    expect(resolveAttachedCard(input)).toEqual({ ok: false, reason });
  });

  it.each([
    ['200 nodes', card(many(200))],
    ['a 12-deep tree', card(nested(12))],
    ['1000 UTF-16 units in 500 code points', card(text('😀'.repeat(500)))],
    ['20 list items', card(list(), { items: items(20) })],
  ])('accepts %s', (_name, input) => {
    expect(resolveAttachedCard(input).ok).toBe(true);
  });

  it.each([
    ['an empty url', ''],
    ['an absent url', undefined],
    ['a javascript: url', 'javascript:alert(1)'],
    ['a foreign http url', 'http://evil.test/a.png'],
  ])('drops a thumbnail with %s and keeps the rest', (_name, url) => {
    const result = resolveAttachedCard(card(thumb(url)));
    expect(result).toEqual({
      ok: true,
      root: expect.objectContaining({ children: [expect.objectContaining({ t: 'text', value: 'kept' })] }),
    });
  });

  it('keeps an https thumbnail', () => {
    const result = resolveAttachedCard(card(thumb('https://cdn.test/a.png')));
    expect(result.ok && result.root?.t === 'col' && result.root.children[0]).toMatchObject({
      t: 'thumbnail',
      url: 'https://cdn.test/a.png',
    });
  });

  it.each([
    ['hidden', { hidden: true }],
    ['deferred alone', { data: null }],
    ['deferred with a layout', { data: null, layout: { noteRow: true } }],
    [
      'deferred with a note template',
      { ...card(text('x'), null), template: template(text('x'), { shell: { style: 'note', summary: 'S' } }) },
    ],
    [
      'deferred message card without a message body',
      { ...card(text('x'), null), template: template(text('x'), { shell: { style: 'message', summary: 'S' } }) },
    ],
  ])('shows nothing for a %s card', (_name, input) => {
    expect(resolveAttachedCard(input)).toEqual({ ok: true, root: null });
  });

  it('draws the skeleton of a deferred message card that holds the message body, without its switch', () => {
    const root = col([
      { t: 'messageBody', previewLines: 3 },
      { t: 'switch', on: true, enabled: true, action: setStatus },
    ]);
    const input = { ...card(root, null), template: template(root, { shell: { style: 'message', summary: 'Alarm' } }) };
    expect(resolveAttachedCard(input)).toEqual({
      ok: true,
      root: expect.objectContaining({ children: [{ t: 'messageBody', previewLines: 3, linkPreview: false }] }),
      shell: { style: 'message', summary: 'Alarm', collapsedByDefault: false },
    });
  });

  it('resolves references, conditions and actions, and a refused action takes its switch and press away', () => {
    const root = col([
      text({ $: 'data.title' }),
      { t: 'badge', label: 'Paused', if: 'data.paused' },
      { t: 'badge', label: 'On', unless: 'data.paused' },
      { t: 'switch', on: { $: 'data.on' }, enabled: true, label: 'Remind me', action: setStatus },
      { t: 'row', press: { type: 'reminder.openManage', args: { conversationId: 'c1' } }, children: [] },
    ]);
    const data = { title: 'Water plants', paused: true, on: false, taskId: 7 };
    const all = resolveAttachedCard(card(root, data));
    const children = (all.ok && all.root?.t === 'col' ? all.root.children : []) as CardNode[];
    expect(children.map((child) => child.t)).toEqual(['text', 'badge', 'switch', 'row']);
    expect(children[2]).toMatchObject({
      on: false,
      action: { type: 'reminder.setStatus', args: { taskId: 7, status: 'PAUSED' } },
    });
    expect(children[3]).toHaveProperty('press');

    const refused = resolveAttachedCard(card(root, data), 5, { actionFilter: (a) => a.type === 'fire.ack' });
    const kept = (refused.ok && refused.root?.t === 'col' ? refused.root.children : []) as CardNode[];
    expect(kept.map((child) => child.t)).toEqual(['text', 'badge', 'row']);
    expect(kept[2]).not.toHaveProperty('press');
  });

  it('resolves reminder stack rows and presses only those that may open their detail', () => {
    const root = {
      t: 'reminderStack',
      items: { $: 'data.rows' },
      key: '@.taskId',
      rowPress: { type: 'reminder.openDetail', args: { originConversationId: 'c1', taskId: { $: '@.taskId' } } },
    };
    const rows = [
      { taskId: 1, title: 'A', timeText: '8:00', canOpenDetail: true },
      { taskId: 2, title: 'B', timeText: '9:00', paused: true },
    ];
    const result = resolveAttachedCard(card(root, { rows }));
    const stack = result.ok && result.root?.t === 'reminderStack' ? result.root.rows : [];
    expect(stack.map((row) => [row.taskId, row.press?.type ?? null, row.paused])).toEqual([
      [1, 'reminder.openDetail', false],
      [2, null, true],
    ]);
    expect(resolveAttachedCard(card(root, { rows: [rows[0], { ...rows[1], taskId: 1 }] }))).toEqual({
      ok: false,
      reason: 'invalid_list_key',
    });
    expect(resolveAttachedCard(card(root, { rows: [{ taskId: -1, title: 'A', timeText: '' }] }))).toEqual({
      ok: false,
      reason: 'value_type_mismatch',
    });
  });
});
