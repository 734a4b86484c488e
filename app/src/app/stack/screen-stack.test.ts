import { describe, expect, it } from 'vitest';
import { nextStack, type NavigationAction, type StackEntry } from './screen-stack';

const card = (key: string): StackEntry<string> => ({ key, location: key, keepBelowAlive: false });
const modal = (key: string): StackEntry<string> => ({ key, location: key, keepBelowAlive: true });
const keys = (stack: StackEntry<string>[]) => stack.map((entry) => entry.key);

describe('nextStack', () => {
  it.each<[string, StackEntry<string>[], NavigationAction, StackEntry<string>, string[]]>([
    ['first screen', [], 'PUSH', card('a'), ['a']],
    ['a plain screen replaces the stack', [card('a')], 'PUSH', card('b'), ['b']],
    ['a keep-below screen stacks on the current one', [card('a')], 'PUSH', modal('m'), ['a', 'm']],
    ['keep-below screens stack on each other', [card('a'), modal('m')], 'PUSH', modal('n'), ['a', 'm', 'n']],
    ['a plain screen pushed from a modal stands alone', [card('a'), modal('m')], 'PUSH', card('b'), ['b']],
    ['back from a modal uncovers the screen below', [card('a'), modal('m')], 'POP', card('a'), ['a']],
    ['back two levels drops both modals', [card('a'), modal('m'), modal('n')], 'POP', card('a'), ['a']],
    ['back to an unmounted screen stands alone', [card('a'), modal('m')], 'POP', card('z'), ['z']],
    ['replacing a modal keeps what is below', [card('a'), modal('m')], 'REPLACE', modal('n'), ['a', 'n']],
    ['replacing with a plain screen stands alone', [card('a'), modal('m')], 'REPLACE', card('b'), ['b']],
    ['the same entry again changes nothing', [card('a'), modal('m')], 'REPLACE', modal('m'), ['a', 'm']],
  ])('%s', (_name, stack, action, entry, expected) => {
    expect(keys(nextStack(stack, action, entry))).toEqual(expected);
  });
});
