import { describe, expect, it } from 'vitest';
import { insertMention, mentionableParticipants, mentionBackspaceRange, mentionTrigger } from '../mentions/mentions';
import { applyQuoteMention, quoteMentionFor, removeQuoteMention } from './quote-mention';

describe('the quote prefix', () => {
  it.each([
    ['put in front of the text', 'see you', null, '@Theo ', '@Theo see you', 6],
    ['not put twice', '@Theo hi', null, '@Theo ', '@Theo hi', 6],
    ['swapped for the next quote, the text kept', '@Theo see you', '@Theo ', '@Ana ', '@Ana see you', 5],
    ['swapped when only "@Theo" is left', '@Theo', '@Theo ', '@Ana ', '@Ana ', 5],
    ['kept when the user changed it', '@The see you', '@Theo ', '@Ana ', '@Ana @The see you', 5],
    ['removed for a quote of someone not to mention', '@Theo see you', '@Theo ', null, 'see you', 0],
    ['nothing to do', 'see you', null, null, 'see you', null],
  ])('%s', (_name, text, replaced, mention, expected, caret) => {
    expect(applyQuoteMention(text, replaced, mention)).toEqual({ text: expected, caret });
  });

  it.each([
    ['only the prefix it put', '@Octo what is this?', '@Octo ', 'what is this?'],
    ['everything when the text is just the prefix', '@Octo ', '@Octo ', ''],
    ['the user text when the prefix was edited', '@Oct what', '@Octo ', '@Oct what'],
    ['nothing without a prefix', 'what', null, 'what'],
  ])('closing the quote removes %s', (_name, text, mention, expected) => {
    expect(removeQuoteMention(text, mention)).toBe(expected);
  });

  it('names only mentionable senders', () => {
    const candidates = [{ participantId: 'p2', label: 'Theo' }];
    expect(quoteMentionFor('p2', candidates)).toBe('@Theo ');
    expect(quoteMentionFor('p-me', candidates)).toBeNull();
    expect(quoteMentionFor(null, candidates)).toBeNull();
  });
});

describe('mentions', () => {
  const names = { aiName: ' Octo ', mascotName: 'Octopus', memberFallback: 'Member' };
  it('lists everyone but me and the system, by name, the AI by the chat name', () => {
    const list = mentionableParticipants(
      [
        { participantId: 'p-me', participantType: 'USER', displayName: 'Mira' },
        { participantId: 'p-sys', participantType: 'SYSTEM', displayName: 'System' },
        { participantId: 'p-ai', participantType: 'AI_AGENT', displayName: 'Agent' },
        { participantId: 'p2', participantType: 'USER', displayName: ' Theo ' },
        { participantId: 'p3', participantType: 'USER', displayName: null, personNo: '100009' },
        { participantId: 'p4', participantType: 'USER' },
      ],
      'p-me',
      names,
    );
    expect(list.map((c) => c.label)).toEqual(['100009', 'Member', 'Octo', 'Theo']);
    expect(list.find((c) => c.ai)?.participantId).toBe('p-ai');
  });

  it.each([
    ['an "@" typed at the caret', 'hi ', 'hi @', 4, 3],
    ['a full-width sign', 'hi', 'hi\uFF20', 3, 2],
    ['an "@" in the middle', 'ab', 'a@b', 2, 1],
    ['a paste of two characters', 'hi', 'hi@a', 4, null],
    ['another character', 'hi', 'hi!', 3, null],
    ['a deletion', 'hi@', 'hi', 2, null],
  ])('opens the picker for %s', (_name, previous, next, caret, expected) => {
    expect(mentionTrigger(previous, next, caret)).toBe(expected);
  });

  it('inserts the chosen name and a space after the sign', () => {
    expect(insertMention('hi @ there', 3, 'Theo')).toEqual({ text: 'hi @Theo  there', caret: 9 });
  });

  it.each([
    ['after "@Theo "', 'hi @Theo ', 9, { start: 3, end: 9 }],
    ['after "@Theo" without its space', 'hi @Theo', 8, { start: 3, end: 8 }],
    ['after the full-width form', '\uFF20Theo Ann ', 10, { start: 0, end: 10 }],
    ['the longer of two names', '@Theo Ann ', 10, { start: 0, end: 10 }],
    ['inside a word', 'hi @Theodor', 11, null],
    ['an ordinary letter', 'hi there', 8, null],
  ])('Backspace %s', (_name, text, caret, expected) => {
    expect(mentionBackspaceRange(text, caret, ['Theo', 'Theo Ann'])).toEqual(expected);
  });
});
