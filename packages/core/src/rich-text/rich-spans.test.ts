import { describe, expect, it } from 'vitest';
import { createInlineEmojiCatalog } from '../emoji/inline-emoji.ts';
import { linkPreviewPresentation, parseLinkPreview } from './link-preview.ts';
import { isLightTextColor, mentionedLabels, splitMentions } from './mentions.ts';
import { buildRichSpans, type RichSpan } from './rich-spans.ts';

const catalog = createInlineEmojiCatalog([
  { id: 'smile', label: 'Smile', aliases: [], renderType: 'image', assetUrl: 'https://cdn.test/smile.png' },
]);

const show = (spans: RichSpan[]) =>
  spans.map((s) => {
    if (s.type === 'emoji') return `emoji:${s.emoji.id}`;
    if (s.type === 'link') return `link:${s.url}`;
    return `${s.type}:${s.text}`;
  });

describe('rich spans', () => {
  it.each([
    ['<img src=x onerror="window.__x=1"> [smile]', ['text:<img src=x onerror="window.__x=1"> ', 'emoji:smile']],
    ['<script>window.__x=2</script>', ['text:<script>window.__x=2</script>']],
    [
      '@Ann Lee hi @Ann see example.com',
      ['mention:@Ann Lee', 'text: hi ', 'mention:@Ann', 'text: see ', 'link:https://example.com/'],
    ],
    ['\uFF20Ann [smile]x', ['mention:\uFF20Ann', 'text: ', 'emoji:smile', 'text:x']],
    ['https://a.test/[smile]', ['link:https://a.test/[smile]']],
    ['data:text/html,<b>x</b> file:///etc/passwd', ['text:data:text/html,<b>x</b> file:///etc/passwd']],
  ])('%j', (text, expected) => {
    expect(show(buildRichSpans(text, { catalog, mentionLabels: ['Ann', 'Ann Lee'] }))).toEqual(expected);
  });

  it('leaves links as text when links are off', () => {
    expect(show(buildRichSpans('see example.com', { catalog, linksEnabled: false }))).toEqual(['text:see example.com']);
  });
});

describe('mentions', () => {
  it('reads only known labels and lists each once', () => {
    expect(splitMentions('@Bob @Ann', ['Ann'])).toEqual([{ text: '@Bob ' }, { mention: '@Ann' }]);
    expect(mentionedLabels('@Ann @Bo @Ann', ['Ann', 'Bo'])).toEqual(['Ann', 'Bo']);
  });

  it.each([
    ['white', true],
    ['#FFFFFF', true],
    ['#fff', true],
    ['rgba(250, 250, 250, 0.9)', true],
    ['#7C5CFF', false],
    ['#15131F', false],
    ['violet-ish', false],
  ])('%s counts as light: %s', (color, expected) => {
    expect(isLightTextColor(color)).toBe(expected);
  });
});

describe('link previews', () => {
  const allowed = (url: string) => url.startsWith('https://');

  it.each([
    [
      'a foreign http picture is not loaded',
      {
        status: 'OK',
        url: 'example.com/a',
        title: 'T',
        description: 'D',
        imageUrl: 'http://evil.test/x.png',
        presentationVersion: 1,
        icon: 'rocket',
      },
      { title: 'T', subtitle: 'D', icon: 'link', sourceLabel: 'example.com', url: 'https://example.com/a' },
    ],
    [
      'a versioned preview falls back to the host',
      {
        status: 'OK',
        url: 'https://e.test/',
        host: 'e.test',
        imageUrl: 'https://cdn.test/a.png',
        presentationVersion: 2,
        sourceName: 'E',
      },
      { title: 'e.test', imageUrl: 'https://cdn.test/a.png', sourceLabel: 'E', url: 'https://e.test/' },
    ],
    [
      'a song',
      { status: 'OK', url: 'https://m.test/s', kind: 'music', song: 'S', artist: 'A', album: ' ', title: 'x' },
      { title: 'S', subtitle: 'A', icon: 'music', sourceLabel: 'm.test', url: 'https://m.test/s' },
    ],
    [
      'a place',
      { status: 'OK', url: 'https://p.test/', kind: 'poi', title: 'Cafe', imageUrl: 'https://cdn.test/c.png' },
      {
        title: 'Cafe',
        imageUrl: 'https://cdn.test/c.png',
        icon: 'map-pin',
        sourceLabel: 'p.test',
        url: 'https://p.test/',
      },
    ],
    [
      'a preview whose address is a script opens nothing',
      { status: 'OK', url: 'javascript:alert(1)', title: 'T', imageUrl: 'https://cdn.test/c.png' },
      { title: 'T' },
    ],
  ])('%s', (_name, linkPreview, expected) => {
    const preview = parseLinkPreview({ linkPreview });
    expect(preview && linkPreviewPresentation(preview, allowed)).toEqual(expected);
  });

  it.each([{ status: 'PENDING', title: 'x' }, 'text', null])('reads %j as no preview', (linkPreview) => {
    expect(parseLinkPreview({ linkPreview })).toBeNull();
  });
});
