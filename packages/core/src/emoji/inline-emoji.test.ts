import { describe, expect, it } from 'vitest';
import {
  createInlineEmojiCatalog,
  inlineEmojiFallbackText,
  splitInlineEmoji,
  standaloneInlineEmoji,
  truncateInlineEmojiText,
} from './inline-emoji.ts';
import type { ReactionOption } from './reaction-options.ts';

const option = (id: string, extra: Partial<ReactionOption> = {}): ReactionOption => ({
  id,
  label: id[0]!.toUpperCase() + id.slice(1),
  aliases: [],
  renderType: 'image',
  assetUrl: `https://cdn.test/${id}.png`,
  ...extra,
});

const catalog = createInlineEmojiCatalog([
  option('smile', { labelCn: '微笑', labelUs: 'Smile', aliases: ['grin'] }),
  option('cry'),
  option('heart', { renderType: 'unicode', assetUrl: undefined, emoji: '❤️' }),
  // a later option cannot take a name an earlier one claimed
  option('grinning', { aliases: ['grin'] }),
]);

const render = (text: string) =>
  splitInlineEmoji(text, catalog)
    .map((p) => ('emoji' in p ? `<${p.emoji.id}>` : p.text))
    .join('|');

describe('inline emoji tokens', () => {
  it.each([
    ['a [smile] b [SMILE] c [smile](x) d [nope]', 'a |<smile>| b |<smile>| c [smile](x) d [nope]'],
    ['[grin][Grinning]', '<smile>|<grinning>'],
    ['unicode types are no pictures: [heart]', 'unicode types are no pictures: [heart]'],
    ['[[cry]]', '[|<cry>|]'],
    ['no line break inside [sm\nile]', 'no line break inside [sm\nile]'],
  ])('splits %j', (text, expected) => {
    expect(render(text)).toBe(expected);
  });

  it.each([
    ['en-US', 'ok [smile] [cry] [nope]', 'ok [smile] [cry] [nope]'],
    ['ko-KR', 'ok [SMILE]', 'ok [smile]'],
    ['zh-CN', 'ok [smile] [cry]', 'ok [微笑] [Cry]'],
  ] as const)('writes tokens as labels in %s', (locale, text, expected) => {
    expect(inlineEmojiFallbackText(text, catalog, locale)).toBe(expected);
  });

  it.each([
    ['[smile][cry] [smile]', ['smile', 'cry', 'smile']],
    [' [smile] ', ['smile']],
    ['[smile][cry][smile][cry]', null],
    ['[smile] hi', null],
    ['[smile][nope]', null],
  ])('standalone pictures of %j', (text, expected) => {
    expect(standaloneInlineEmoji(text, catalog)?.map((e) => e.id) ?? null).toEqual(expected);
  });

  it.each([
    ['ab[smile]cd', 3, 'ab[smile]…'],
    ['ab[smile]cd', 5, 'ab[smile]cd'],
    ['😀😀😀', 2, '😀😀…'],
    ['hello', 0, '…'],
  ])('truncates %j to %i without cutting a token or a pair', (text, max, expected) => {
    expect(truncateInlineEmojiText(text, max, catalog)).toBe(expected);
  });
});
