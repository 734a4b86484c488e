import { isCardActionType } from './card-actions.ts';
import type { CardFailReason } from './card-types.ts';
import { exceedsTextLimit, isCardPath, isPlainObject, isReference } from './card-values.ts';

export const MAX_CARD_NODES = 200;
export const MAX_CARD_DEPTH = 12;

type Kind =
  | 'text'
  | 'bool'
  | 'ref'
  | 'path'
  | 'node'
  | 'nodes'
  | 'action'
  | 'posInt'
  | { enum: readonly (string | number)[]; orRef?: boolean }
  | { range: readonly [number, number] };

interface Attr {
  kind: Kind;
  required?: boolean;
}

const TEXT_TONES = ['primary', 'secondary', 'tertiary', 'accent', 'danger'] as const;
const BADGE_TONES = ['muted', 'accent', 'danger'] as const;

const stack: Record<string, Attr> = {
  gap: { kind: { enum: [0, 4, 8, 12] } },
  align: { kind: { enum: ['start', 'center', 'end', 'stretch'] } },
  justify: { kind: { enum: ['start', 'center', 'end', 'space-between'] } },
  surface: { kind: { enum: ['subcard'] } },
  press: { kind: 'action' },
  children: { kind: 'nodes' },
};

/** The attributes of each node type; other fields are ignored. */
export const NODE_FORMS: Readonly<Record<string, Readonly<Record<string, Attr>>>> = {
  col: stack,
  row: { ...stack, wrap: { kind: 'bool' } },
  list: {
    items: { kind: 'ref', required: true },
    key: { kind: 'path', required: true },
    item: { kind: 'node', required: true },
    empty: { kind: 'node' },
  },
  text: {
    value: { kind: 'text', required: true },
    style: { kind: { enum: ['title', 'body', 'meta', 'mono', 'display'] } },
    tone: { kind: { enum: TEXT_TONES } },
    lines: { kind: 'posInt' },
    expandable: { kind: 'bool' },
  },
  badge: { label: { kind: 'text', required: true }, tone: { kind: { enum: BADGE_TONES } } },
  icon: {
    name: { kind: { enum: ['bell', 'clock', 'check', 'chevronRight'] }, required: true },
    tone: { kind: { enum: [...TEXT_TONES, 'muted'] } },
  },
  sticker: { label: { kind: 'text', required: true }, icon: { kind: 'text' } },
  octo: {
    clock: { kind: 'text' },
    variant: { kind: { enum: ['hero', 'flag'] } },
    clockLabel: { kind: 'text' },
    state: { kind: { enum: ['idle', 'ringing', 'done'], orRef: true } },
    press: { kind: 'action' },
  },
  avatars: { personNos: { kind: 'ref', required: true } },
  thumbnail: { url: { kind: 'text' }, cacheKey: { kind: 'text' }, badge: { kind: 'text' } },
  switch: {
    on: { kind: 'bool', required: true },
    enabled: { kind: 'bool', required: true },
    label: { kind: 'text' },
    action: { kind: 'action', required: true },
  },
  button: {
    label: { kind: 'text', required: true },
    variant: { kind: { enum: ['primary', 'subtle', 'link'] } },
    enabled: { kind: 'bool' },
    action: { kind: 'action', required: true },
  },
  divider: {},
  reminderStack: {
    items: { kind: 'ref', required: true },
    key: { kind: 'path', required: true },
    rowPress: { kind: 'action' },
  },
  messageBody: { previewLines: { kind: { range: [1, 6] } }, linkPreview: { kind: 'bool' } },
};

const LIMITED_TEXT_FIELDS = ['value', 'label', 'clock', 'clockLabel', 'badge'] as const;

function childNodes(node: Record<string, unknown>): unknown[] {
  const out: unknown[] = [];
  if (Array.isArray(node.children)) out.push(...node.children);
  if (node.item !== undefined) out.push(node.item);
  if (node.empty !== undefined) out.push(node.empty);
  return out;
}

/** Sizes, depth, node kinds and literal texts, over every node whatever its conditions. */
export function checkTemplateStatically(root: unknown): CardFailReason | null {
  let count = 0;
  const visit = (node: unknown, depth: number): CardFailReason | null => {
    count += 1;
    if (count > MAX_CARD_NODES) return 'node_limit_exceeded';
    if (depth > MAX_CARD_DEPTH) return 'depth_limit_exceeded';
    if (!isPlainObject(node)) return 'invalid_template';
    if (typeof node.t !== 'string' || !Object.prototype.hasOwnProperty.call(NODE_FORMS, node.t)) {
      return 'unsupported_component';
    }
    if (Array.isArray(node.children) && node.children.length > MAX_CARD_NODES) return 'node_limit_exceeded';
    for (const field of LIMITED_TEXT_FIELDS) {
      const literal = node[field];
      if (typeof literal === 'string' && exceedsTextLimit(literal)) return 'text_limit_exceeded';
    }
    for (const child of childNodes(node)) {
      const failure = visit(child, depth + 1);
      if (failure) return failure;
    }
    return null;
  };
  return visit(root, 1);
}

function checkAction(value: unknown): CardFailReason | null {
  if (!isPlainObject(value) || typeof value.type !== 'string') return 'invalid_template';
  if (!isCardActionType(value.type)) return 'unsupported_enum';
  if (value.args !== undefined && !isPlainObject(value.args)) return 'invalid_template';
  return null;
}

function checkAttr(kind: Kind, value: unknown): CardFailReason | null {
  if (kind === 'text') return typeof value === 'string' || isReference(value) ? null : 'invalid_template';
  if (kind === 'bool') return typeof value === 'boolean' || isReference(value) ? null : 'invalid_template';
  if (kind === 'ref') return isReference(value) ? null : 'invalid_template';
  if (kind === 'path') return isCardPath(value) ? null : 'invalid_template';
  if (kind === 'node') return checkNodeForm(value);
  if (kind === 'action') return checkAction(value);
  if (kind === 'posInt') return Number.isInteger(value) && (value as number) > 0 ? null : 'invalid_template';
  if (kind === 'nodes') {
    if (!Array.isArray(value)) return 'invalid_template';
    for (const child of value) {
      const failure = checkNodeForm(child);
      if (failure) return failure;
    }
    return null;
  }
  if ('range' in kind) {
    const [min, max] = kind.range;
    return Number.isInteger(value) && (value as number) >= min && (value as number) <= max ? null : 'invalid_template';
  }
  if (kind.orRef && isReference(value)) return null;
  if (kind.enum.includes(value as string | number)) return null;
  const sameType = typeof value === typeof kind.enum[0];
  return sameType ? 'unsupported_enum' : 'invalid_template';
}

/** The form of one node and everything below it. */
export function checkNodeForm(node: unknown): CardFailReason | null {
  if (!isPlainObject(node) || typeof node.t !== 'string') return 'invalid_template';
  const form = NODE_FORMS[node.t];
  if (!form || !Object.prototype.hasOwnProperty.call(NODE_FORMS, node.t)) return 'unsupported_component';
  for (const condition of ['if', 'unless'] as const) {
    if (node[condition] !== undefined && !isCardPath(node[condition])) return 'invalid_template';
  }
  for (const [name, attr] of Object.entries(form)) {
    const value = node[name];
    if (value === undefined) {
      if (attr.required) return 'invalid_template';
      continue;
    }
    const failure = checkAttr(attr.kind, value);
    if (failure) return failure;
  }
  return null;
}

const positiveInt = (value: unknown) => Number.isInteger(value) && (value as number) > 0;

/** The template's own fields, its shell and its node tree. */
export function checkTemplateForm(template: Record<string, unknown>): CardFailReason | null {
  if (typeof template.key !== 'string' || template.key.length === 0) return 'invalid_template';
  if (!positiveInt(template.version) || !positiveInt(template.minCatalog) || !positiveInt(template.dataContract)) {
    return 'invalid_template';
  }
  if (template.shell !== undefined) {
    const shell = template.shell;
    if (!isPlainObject(shell)) return 'invalid_template';
    const style = checkAttr({ enum: ['note', 'message'] }, shell.style);
    if (style) return style;
    if (checkAttr('text', shell.summary)) return 'invalid_template';
    if (shell.detail !== undefined && checkAttr('text', shell.detail)) return 'invalid_template';
    if (shell.collapsedByDefault !== undefined && checkAttr('bool', shell.collapsedByDefault)) {
      return 'invalid_template';
    }
  }
  return checkNodeForm(template.root);
}
