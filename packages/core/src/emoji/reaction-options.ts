import { z } from 'zod';
import { lazySchema } from '@lurq/schemas';

/** Decides whether an image URL from the server may be loaded (the core's one media-URL check). */
export type MediaUrlCheck = (url: string) => boolean;

/** One reaction type; the same catalogue gives the inline emoji images of message texts. */
export interface ReactionOption {
  id: string;
  label: string;
  labelCn?: string;
  labelUs?: string;
  aliases: string[];
  renderType: 'image' | 'unicode';
  /** Image options only; already passed the media-URL check. */
  assetUrl?: string;
  emoji?: string;
}

export const REACTION_ID_PATTERN = /^[a-z0-9_]{1,64}$/;
const MAX_ALIASES = 32;
const MAX_NAME_LENGTH = 80;

/** A name is usable when it is 1..80 characters, not blank, with no control characters and no brackets. */
export function isValidReactionName(value: unknown): value is string {
  if (typeof value !== 'string' || value.length === 0 || value.length > MAX_NAME_LENGTH) return false;
  if (value.trim() === '') return false;
  for (const char of value) {
    const code = char.codePointAt(0) ?? 0;
    if (code < 32 || (code >= 127 && code <= 159) || char === '[' || char === ']') return false;
  }
  return true;
}

const rawOptionSchema = lazySchema(() =>
  z.looseObject({
    id: z.string(),
    renderType: z.string(),
    label: z.unknown(),
    labelCn: z.unknown().optional(),
    labelUs: z.unknown().optional(),
    aliases: z.array(z.unknown()).nullish(),
    emoji: z.string().nullish(),
    assetUrl: z.string().nullish(),
  }),
);

/** A server option, or null when it is not usable (bad id, label or picture). */
export function parseReactionOption(raw: unknown, isAllowedMediaUrl: MediaUrlCheck): ReactionOption | null {
  const parsed = rawOptionSchema.safeParse(raw);
  if (!parsed.success) return null;
  const value = parsed.data;
  if (!REACTION_ID_PATTERN.test(value.id) || !isValidReactionName(value.label)) return null;
  const aliases = value.aliases ?? [];
  if (aliases.length > MAX_ALIASES) return null;

  const option: ReactionOption = {
    id: value.id,
    label: value.label,
    aliases: aliases.filter(isValidReactionName),
    renderType: 'unicode',
  };
  if (isValidReactionName(value.labelCn)) option.labelCn = value.labelCn;
  if (isValidReactionName(value.labelUs)) option.labelUs = value.labelUs;
  const emoji = value.emoji?.trim() ? value.emoji : undefined;
  if (emoji) option.emoji = emoji;

  if (value.renderType === 'image') {
    const url = value.assetUrl ?? '';
    // https as the catalogue demands, or the stand-in's own origin in local builds: the media check decides
    if (!isAllowedMediaUrl(url)) return null;
    option.renderType = 'image';
    option.assetUrl = url;
    return option;
  }
  return value.renderType === 'unicode' && emoji ? option : null;
}

/** Every name an option answers to, lower-cased: its id, aliases and labels. */
export function reactionOptionNames(option: ReactionOption): string[] {
  const names = [option.id, ...option.aliases, option.label, option.labelCn, option.labelUs];
  return [...new Set(names.filter((n): n is string => typeof n === 'string').map((n) => n.toLowerCase()))];
}

export type ServerCatalogResult =
  { ok: true; enabled: boolean; types: ReactionOption[] } | { ok: false; error: string };

const rawCatalogSchema = lazySchema(() => z.looseObject({ enabled: z.boolean(), types: z.array(z.unknown()) }));

/**
 * The server's catalogue with invalid options left out. A duplicate id, or a name two ids claim, rejects the
 * whole answer: tokens would otherwise change meaning depending on the order the server happened to use.
 */
export function parseServerCatalog(raw: unknown, isAllowedMediaUrl: MediaUrlCheck): ServerCatalogResult {
  const parsed = rawCatalogSchema.safeParse(raw);
  if (!parsed.success) return { ok: false, error: 'Malformed reaction catalogue' };
  const types = parsed.data.types
    .map((entry) => parseReactionOption(entry, isAllowedMediaUrl))
    .filter((o) => o !== null);
  const ids = new Set<string>();
  const claims = new Map<string, string>();
  for (const option of types) {
    if (ids.has(option.id)) return { ok: false, error: `Duplicate reaction id: ${option.id}` };
    ids.add(option.id);
    for (const name of reactionOptionNames(option)) {
      const owner = claims.get(name);
      if (owner !== undefined && owner !== option.id) {
        return { ok: false, error: `Reaction name '${name}' conflicts between ${owner} and ${option.id}` };
      }
      claims.set(name, option.id);
    }
  }
  return { ok: true, enabled: parsed.data.enabled, types };
}

/**
 * The server's types plus earlier known ones whose id and names the server no longer uses, so tokens written
 * with a retired type keep their picture.
 */
export function mergeKnownTypes(
  server: readonly ReactionOption[],
  previous: readonly ReactionOption[],
): ReactionOption[] {
  const ids = new Set(server.map((o) => o.id));
  const names = new Set(server.flatMap(reactionOptionNames));
  const kept = previous.filter((o) => !ids.has(o.id) && !reactionOptionNames(o).some((n) => names.has(n)));
  return [...server, ...kept];
}
