import type { CardAction } from './card-actions.ts';

export type CardFailReason =
  | 'invalid_card'
  | 'unsupported_renderer'
  | 'unsupported_catalog'
  | 'invalid_template'
  | 'unsupported_component'
  | 'unsupported_enum'
  | 'node_limit_exceeded'
  | 'depth_limit_exceeded'
  | 'text_limit_exceeded'
  | 'invalid_data'
  | 'value_type_mismatch'
  | 'list_limit_exceeded'
  | 'invalid_list_key'
  | 'invalid_action_args';

export type StackAlign = 'start' | 'center' | 'end' | 'stretch';
export type StackJustify = 'start' | 'center' | 'end' | 'space-between';
export type TextStyle = 'title' | 'body' | 'meta' | 'mono' | 'display';
export type CardTone = 'primary' | 'secondary' | 'tertiary' | 'accent' | 'danger' | 'muted';
export type OctoState = 'idle' | 'ringing' | 'done';

export interface ReminderStackRow {
  key: string;
  taskId: number;
  title: string;
  timeText: string;
  statusLabel: string;
  paused: boolean;
  ended: boolean;
  deleted: boolean;
  canOpenDetail: boolean;
  press?: CardAction;
}

/** A card node after conditions, references and actions have been resolved against the data. */
export type CardNode =
  | {
      t: 'col' | 'row';
      gap: 0 | 4 | 8 | 12;
      align: StackAlign;
      justify: StackJustify;
      surface?: 'subcard';
      wrap: boolean;
      press?: CardAction;
      children: CardNode[];
    }
  | { t: 'list'; items: { key: string; node: CardNode | null }[]; empty: CardNode | null }
  | { t: 'text'; value: string; style: TextStyle; tone: CardTone; lines?: number; expandable: boolean }
  | { t: 'badge'; label: string; tone: CardTone }
  | { t: 'icon'; name: 'bell' | 'clock' | 'check' | 'chevronRight'; tone?: CardTone }
  | { t: 'sticker'; label: string; icon?: string }
  | {
      t: 'octo';
      clock: string;
      variant: 'hero' | 'flag';
      clockLabel: string;
      state: OctoState;
      press?: CardAction;
    }
  | { t: 'avatars'; personNos: string[] }
  | { t: 'thumbnail'; url: string; cacheKey?: string; badge?: string }
  | { t: 'switch'; on: boolean; enabled: boolean; label: string; action: CardAction }
  | { t: 'button'; label: string; variant: 'primary' | 'subtle' | 'link'; enabled: boolean; action: CardAction }
  | { t: 'divider' }
  | { t: 'reminderStack'; rows: ReminderStackRow[] }
  | { t: 'messageBody'; previewLines?: number; linkPreview: boolean };

export interface CardShell {
  style: 'note' | 'message';
  summary: string;
  detail?: string;
  collapsedByDefault: boolean;
}

export type CardResolution =
  { ok: true; root: CardNode | null; shell?: CardShell } | { ok: false; reason: CardFailReason };

/** Thrown inside the walk and turned into a failed resolution at its edge. */
export class CardResolveFailure extends Error {
  constructor(readonly reason: CardFailReason) {
    super(reason);
  }
}
