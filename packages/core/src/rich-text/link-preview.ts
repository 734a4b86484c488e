import { z } from 'zod';
import type { MediaUrlCheck } from '../emoji/reaction-options.ts';
import { normalizeUrl } from './normalize-url.ts';
import { lazySchema } from '@lurq/schemas';

export const LINK_PREVIEW_ICONS = ['map-pin', 'music', 'link', 'video', 'image', 'globe'] as const;
export type LinkPreviewIcon = (typeof LINK_PREVIEW_ICONS)[number];

// Blank or non-text values read as absent rather than failing the whole preview.
const text = lazySchema(() =>
  z
    .unknown()
    .transform((v) => (typeof v === 'string' && v.trim() !== '' ? v.trim() : undefined))
    .optional(),
);

const linkPreviewSchema = lazySchema(() =>
  z.object({
    status: z.literal('OK'),
    url: text,
    host: text,
    title: text,
    description: text,
    kind: text,
    song: text,
    artist: text,
    album: text,
    imageUrl: text,
    presentationVersion: z.unknown().optional(),
    sourceName: text,
    icon: text,
  }),
);

export type LinkPreview = z.output<typeof linkPreviewSchema>;

/** The message's link preview, only when the server marked it "OK"; anything malformed reads as none. */
export function parseLinkPreview(displayPayload: unknown): LinkPreview | null {
  if (typeof displayPayload !== 'object' || displayPayload === null) return null;
  const parsed = linkPreviewSchema.safeParse((displayPayload as { linkPreview?: unknown }).linkPreview);
  return parsed.success ? parsed.data : null;
}

export interface LinkPreviewPresentation {
  title?: string;
  subtitle?: string;
  /** Only a picture that passed the media-URL check; a foreign http picture is never loaded. */
  imageUrl?: string;
  icon?: LinkPreviewIcon;
  /** The source name, else the host; shown only with a title. */
  sourceLabel?: string;
  /** The normalised address a press opens through the link check; absent when the preview cannot open. */
  url?: string;
}

function hostOf(url: string | undefined): string | undefined {
  if (!url) return undefined;
  try {
    return new URL(url).hostname || undefined;
  } catch {
    return undefined;
  }
}

export function linkPreviewSourceLabel(preview: LinkPreview): string | undefined {
  return preview.sourceName ?? preview.host ?? hostOf(normalizeUrl(preview.url ?? '') ?? undefined);
}

const asIcon = (value: string | undefined): LinkPreviewIcon =>
  (LINK_PREVIEW_ICONS as readonly string[]).includes(value ?? '') ? (value as LinkPreviewIcon) : 'link';

export function linkPreviewPresentation(
  preview: LinkPreview,
  isAllowedMediaUrl: MediaUrlCheck,
): LinkPreviewPresentation {
  const image = preview.imageUrl && isAllowedMediaUrl(preview.imageUrl) ? preview.imageUrl : undefined;
  let shown: Omit<LinkPreviewPresentation, 'sourceLabel' | 'url'>;
  if (preview.presentationVersion !== undefined && preview.presentationVersion !== null) {
    shown = {
      title: preview.title ?? preview.host,
      subtitle: preview.description,
      imageUrl: image,
      icon: preview.icon ? asIcon(preview.icon) : undefined,
    };
  } else if (preview.kind === 'music' && preview.song) {
    const subtitle = [preview.artist, preview.album].filter(Boolean).join(' · ');
    shown = { title: preview.song, subtitle: subtitle || undefined, imageUrl: image, icon: 'music' };
  } else if ((preview.kind === 'music' || preview.kind === 'poi') && preview.title) {
    shown = { title: preview.title, imageUrl: image, icon: preview.kind === 'music' ? 'music' : 'map-pin' };
  } else {
    shown = { title: preview.title, subtitle: preview.description };
  }
  const result: LinkPreviewPresentation = {};
  for (const [key, value] of Object.entries(shown)) if (value !== undefined) Object.assign(result, { [key]: value });
  const sourceLabel = result.title ? linkPreviewSourceLabel(preview) : undefined;
  if (sourceLabel) result.sourceLabel = sourceLabel;
  const url = normalizeUrl(preview.url ?? '');
  if (url) result.url = url;
  return result;
}
