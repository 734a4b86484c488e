import { z } from 'zod';
import { isAllowedMediaUrl } from '../media/media-url.ts';
import { cardActionSchema, type CardAction, type CardActionFilter } from './card-actions.ts';
import { checkTemplateForm, checkTemplateStatically, MAX_CARD_DEPTH, MAX_CARD_NODES } from './card-template.ts';
import {
  CardResolveFailure,
  type CardNode,
  type CardResolution,
  type CardShell,
  type CardTone,
  type OctoState,
  type ReminderStackRow,
} from './card-types.ts';
import {
  ABSENT,
  exceedsTextLimit,
  isPlainObject,
  readPath,
  readValue,
  type Resolved,
  type Scope,
} from './card-values.ts';
import { lazySchema } from '@lurq/schemas';

export const MAX_CARD_LIST_ITEMS = 20;
const MAX_URL_LENGTH = 4096;

export interface CardResolveOptions {
  actionFilter?: CardActionFilter;
  /** The check every image and icon URL passes; the core's media check unless a test gives its own. */
  isMediaUrlAllowed?: (url: string) => boolean;
}

const fail = (reason: CardResolveFailure['reason']): never => {
  throw new CardResolveFailure(reason);
};

const reminderRowSchema = lazySchema(() =>
  z.object({
    taskId: z.number().int().positive().max(Number.MAX_SAFE_INTEGER),
    title: z.string(),
    timeText: z.string(),
    statusLabel: z.string().default(''),
    paused: z.boolean().default(false),
    ended: z.boolean().default(false),
    deleted: z.boolean().default(false),
    canOpenDetail: z.boolean().default(false),
  }),
);

function checkedText(text: string): string {
  if (exceedsTextLimit(text)) fail('text_limit_exceeded');
  return text;
}

function textOf(value: Resolved): string {
  if (value === ABSENT) return '';
  if (typeof value !== 'string') return fail('value_type_mismatch');
  return checkedText(value);
}

function boolOf(value: Resolved): boolean {
  if (value === ABSENT) return false;
  if (typeof value !== 'boolean') return fail('value_type_mismatch');
  return value;
}

function truthy(value: Resolved): boolean {
  return value !== ABSENT && Boolean(value);
}

function listOf(value: Resolved): unknown[] {
  if (value === ABSENT) return [];
  if (!Array.isArray(value)) return fail('value_type_mismatch');
  if (value.length > MAX_CARD_LIST_ITEMS) fail('list_limit_exceeded');
  return value;
}

function keyOf(value: Resolved, seen: Set<string>): string {
  const ok = (typeof value === 'string' && value.length > 0) || (typeof value === 'number' && Number.isFinite(value));
  if (!ok) fail('invalid_list_key');
  const key = String(value);
  if (seen.has(key)) fail('invalid_list_key');
  seen.add(key);
  return key;
}

class TreeWalk {
  private count = 0;

  constructor(
    private readonly data: Record<string, unknown>,
    private readonly skeleton: boolean,
    private readonly options: CardResolveOptions,
  ) {}

  private action(template: unknown, scope: Scope): CardAction | null {
    if (this.skeleton || !isPlainObject(template)) return null;
    const args: Record<string, unknown> = {};
    for (const [name, raw] of Object.entries(isPlainObject(template.args) ? template.args : {})) {
      const value = readValue(raw, scope);
      if (value !== ABSENT) args[name] = value;
    }
    const parsed = cardActionSchema.safeParse({ type: template.type, args });
    if (!parsed.success) return fail('invalid_action_args');
    const filter = this.options.actionFilter;
    return filter && !filter(parsed.data) ? null : parsed.data;
  }

  private mediaUrlAllowed(url: string): boolean {
    return (this.options.isMediaUrlAllowed ?? ((u: string) => isAllowedMediaUrl(u)))(url);
  }

  node(template: unknown, scope: Scope, depth: number): CardNode | null {
    const node = template as Record<string, unknown>;
    if (node.if !== undefined && !truthy(readPath(node.if as string, scope))) return null;
    if (node.unless !== undefined && truthy(readPath(node.unless as string, scope))) return null;
    if (depth > MAX_CARD_DEPTH) fail('depth_limit_exceeded');
    const resolved = this.build(node, scope, depth);
    if (resolved) {
      this.count += 1;
      if (this.count > MAX_CARD_NODES) fail('node_limit_exceeded');
    }
    return resolved;
  }

  private press(node: Record<string, unknown>, scope: Scope): { press?: CardAction } {
    const press = node.press === undefined ? null : this.action(node.press, scope);
    return press ? { press } : {};
  }

  private build(node: Record<string, unknown>, scope: Scope, depth: number): CardNode | null {
    const text = (name: string) => textOf(readValue(node[name], scope));
    const bool = (name: string) => boolOf(readValue(node[name], scope));
    switch (node.t) {
      case 'col':
      case 'row': {
        const children = ((node.children as unknown[] | undefined) ?? [])
          .map((child) => this.node(child, scope, depth + 1))
          .filter((child): child is CardNode => child !== null);
        return {
          t: node.t,
          gap: (node.gap as 0 | 4 | 8 | 12 | undefined) ?? 0,
          align: (node.align as 'start' | undefined) ?? 'start',
          justify: (node.justify as 'start' | undefined) ?? 'start',
          ...(node.surface ? { surface: 'subcard' as const } : {}),
          wrap: node.t === 'row' && bool('wrap'),
          ...this.press(node, scope),
          children,
        };
      }
      case 'list': {
        const items = listOf(readValue(node.items, scope));
        const seen = new Set<string>();
        const resolved = items.map((item) => {
          const itemScope = { data: scope.data, item };
          const key = keyOf(readPath(node.key as string, itemScope), seen);
          return { key, node: this.node(node.item, itemScope, depth + 1) };
        });
        const empty = items.length === 0 && node.empty !== undefined ? this.node(node.empty, scope, depth + 1) : null;
        return { t: 'list', items: resolved, empty };
      }
      case 'text':
        return {
          t: 'text',
          value: text('value'),
          style: (node.style as 'body' | undefined) ?? 'body',
          tone: (node.tone as CardTone | undefined) ?? 'primary',
          ...(node.lines !== undefined ? { lines: node.lines as number } : {}),
          expandable: bool('expandable'),
        };
      case 'badge':
        return { t: 'badge', label: text('label'), tone: (node.tone as CardTone | undefined) ?? 'muted' };
      case 'icon':
        return {
          t: 'icon',
          name: node.name as 'bell',
          ...(node.tone !== undefined ? { tone: node.tone as CardTone } : {}),
        };
      case 'sticker': {
        const icon = node.icon === undefined ? '' : this.url(readValue(node.icon, scope));
        if (icon === null) return null;
        return { t: 'sticker', label: text('label'), ...(icon ? { icon } : {}) };
      }
      case 'octo':
        return {
          t: 'octo',
          clock: text('clock'),
          variant: (node.variant as 'hero' | undefined) ?? 'hero',
          clockLabel: text('clockLabel'),
          state: this.octoState(readValue(node.state, scope)),
          ...this.press(node, scope),
        };
      case 'avatars': {
        const personNos = listOf(readValue(node.personNos, scope));
        if (!personNos.every((no) => typeof no === 'string')) fail('value_type_mismatch');
        return { t: 'avatars', personNos: personNos as string[] };
      }
      case 'thumbnail': {
        const url = this.url(readValue(node.url, scope));
        if (!url) return null;
        const cacheKey = text('cacheKey');
        const badge = text('badge');
        return { t: 'thumbnail', url, ...(cacheKey ? { cacheKey } : {}), ...(badge ? { badge } : {}) };
      }
      case 'switch': {
        const action = this.action(node.action, scope);
        if (!action) return null;
        return { t: 'switch', on: bool('on'), enabled: bool('enabled'), label: text('label'), action };
      }
      case 'button': {
        const action = this.action(node.action, scope);
        if (!action) return null;
        const enabled = node.enabled === undefined ? true : bool('enabled');
        const variant = (node.variant as 'primary' | undefined) ?? 'primary';
        return { t: 'button', label: text('label'), variant, enabled, action };
      }
      case 'divider':
        return { t: 'divider' };
      case 'reminderStack':
        return { t: 'reminderStack', rows: this.reminderRows(node, scope) };
      case 'messageBody':
        return {
          t: 'messageBody',
          ...(node.previewLines !== undefined ? { previewLines: node.previewLines as number } : {}),
          linkPreview: bool('linkPreview'),
        };
      default:
        return fail('unsupported_component');
    }
  }

  /** An absent or empty URL, or one the media check refuses, is no URL: null drops the node. */
  private url(value: Resolved): string | null {
    if (value === ABSENT || value === '') return null;
    if (typeof value !== 'string') return fail('value_type_mismatch');
    if (value.length > MAX_URL_LENGTH) fail('text_limit_exceeded');
    return this.mediaUrlAllowed(value) ? value : null;
  }

  private octoState(value: Resolved): OctoState {
    if (value === ABSENT) return 'idle';
    if (typeof value !== 'string') return fail('value_type_mismatch');
    if (value !== 'idle' && value !== 'ringing' && value !== 'done') return fail('unsupported_enum');
    return value;
  }

  private reminderRows(node: Record<string, unknown>, scope: Scope): ReminderStackRow[] {
    const items = readValue(node.items, scope);
    if (items !== ABSENT && !Array.isArray(items)) fail('value_type_mismatch');
    const keys = new Set<string>();
    const taskIds = new Set<number>();
    return ((items === ABSENT ? [] : items) as unknown[]).map((item) => {
      const parsed = reminderRowSchema.safeParse(item);
      if (!parsed.success) return fail('value_type_mismatch');
      const row = parsed.data;
      const itemScope = { data: scope.data, item };
      const key = keyOf(readPath(node.key as string, itemScope), keys);
      if (taskIds.has(row.taskId)) fail('invalid_list_key');
      taskIds.add(row.taskId);
      [row.title, row.timeText, row.statusLabel].forEach(checkedText);
      const press = row.canOpenDetail && node.rowPress !== undefined ? this.action(node.rowPress, itemScope) : null;
      return { key, ...row, ...(press ? { press } : {}) };
    });
  }

  shell(template: unknown, scope: Scope): CardShell | undefined {
    if (!isPlainObject(template)) return undefined;
    const detail = template.detail === undefined ? undefined : textOf(readValue(template.detail, scope));
    return {
      style: template.style as 'note' | 'message',
      summary: textOf(readValue(template.summary, scope)),
      ...(detail !== undefined ? { detail } : {}),
      collapsedByDefault: boolOf(readValue(template.collapsedByDefault, scope)),
    };
  }
}

function runTree(
  template: unknown,
  data: unknown,
  catalog: number,
  skeleton: boolean,
  options: CardResolveOptions,
): CardResolution {
  if (!isPlainObject(template)) return { ok: false, reason: 'invalid_template' };
  if (typeof template.minCatalog === 'number' && template.minCatalog > catalog) {
    return { ok: false, reason: 'unsupported_catalog' };
  }
  const failure = checkTemplateStatically(template.root) ?? checkTemplateForm(template);
  if (failure) return { ok: false, reason: failure };
  if (!isPlainObject(data)) return { ok: false, reason: 'invalid_data' };
  const walk = new TreeWalk(data, skeleton, options);
  const scope: Scope = { data, item: ABSENT };
  const root = walk.node(template.root, scope, 1);
  const shell = walk.shell(template.shell, scope);
  return { ok: true, root, ...(shell ? { shell } : {}) };
}

/** Resolves a template against its data into the tree the chat draws; never throws. */
export function resolveCardTree(
  template: unknown,
  data: unknown,
  catalog: number,
  skeleton: boolean,
  options: CardResolveOptions = {},
): CardResolution {
  try {
    return runTree(template, data, catalog, skeleton, options);
  } catch (error) {
    if (error instanceof CardResolveFailure) return { ok: false, reason: error.reason };
    return { ok: false, reason: 'invalid_card' };
  }
}

export function cardTreeHasMessageBody(node: CardNode | null): boolean {
  if (!node) return false;
  if (node.t === 'messageBody') return true;
  if (node.t === 'col' || node.t === 'row') return node.children.some(cardTreeHasMessageBody);
  if (node.t === 'list')
    return node.items.some((item) => cardTreeHasMessageBody(item.node)) || cardTreeHasMessageBody(node.empty);
  return false;
}
