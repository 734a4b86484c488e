import { describe, expect, it } from 'vitest';
import { clampNickname, isDefaultNickname, needsNicknameConfirmation, nicknameLength } from './nickname.ts';

const han = (n: number) => '好'.repeat(n);

describe('nickname width', () => {
  it.each<[string, string, number, string]>([
    ['16 Chinese characters fit', han(16), 32, han(16)],
    ['a 17th Chinese character is cut', han(17), 34, han(16)],
    ['32 letters fit', 'a'.repeat(32), 32, 'a'.repeat(32)],
    ['a 33rd letter is cut', 'a'.repeat(33), 33, 'a'.repeat(32)],
    ['two letters and 15 Chinese characters fit', 'ab' + han(15), 32, 'ab' + han(15)],
    ['an astral emoji counts 2 and stays whole', 'a'.repeat(30) + '😀', 32, 'a'.repeat(30) + '😀'],
    ['an astral emoji that does not fit is dropped, not split', 'a'.repeat(31) + '😀', 33, 'a'.repeat(31)],
    ['an accented letter counts 2', 'é', 2, 'é'],
  ])('%s', (_name, text, length, clamped) => {
    expect(nicknameLength(text)).toBe(length);
    expect(clampNickname(text)).toBe(clamped);
  });
});

describe('default nicknames', () => {
  it.each<[string | null, boolean]>([
    ['buddy', true],
    [' Little One ', true],
    ['宝宝', true],
    ['用户', true],
    ['buddy2', false],
    ['Mira', false],
    [null, false],
  ])('%s -> %s', (nickname, expected) => {
    expect(isDefaultNickname(nickname)).toBe(expected);
  });

  it('asks to confirm only a default name that was not kept', () => {
    expect(needsNicknameConfirmation({ nickname: 'buddy', nicknameConfirmed: false })).toBe(true);
    expect(needsNicknameConfirmation({ nickname: 'buddy', nicknameConfirmed: true })).toBe(false);
    expect(needsNicknameConfirmation({ nickname: 'Mira', nicknameConfirmed: false })).toBe(false);
    expect(needsNicknameConfirmation(null)).toBe(false);
  });
});
