import type { ImMessage } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import { createChatDraftStore, joinDraft } from './chat-draft-store.ts';
import { createChatPrefillIntentStore, createChatSendIntentStore } from './chat-intents.ts';
import { createComposerQuoteStore } from './composer-quote-store.ts';

const message = (messageId: string): ImMessage => ({
  messageId,
  conversationId: 'c1',
  conversationSeq: 1,
  messageType: 'TEXT',
});

describe('chat drafts', () => {
  it('keeps a text and forgets a blank one', () => {
    const drafts = createChatDraftStore().getState;
    drafts().setDraft('c1', 'hello');
    expect(drafts().getChatDraft('c1')).toBe('hello');
    drafts().setDraft('c1', '  \n ');
    expect(drafts().byConversation).toEqual({});
    expect(drafts().getChatDraft('c1')).toBe('');
  });

  it.each([
    ['', 'hi', 'space', 'hi'],
    ['one', '@Theo ', 'space', 'one @Theo '],
    ['one ', '@Theo ', 'space', 'one @Theo '],
    ['one\n', 'again', 'space', 'one\nagain'],
    ['', 'note', 'line', 'note'],
    ['one', 'note', 'line', 'one\nnote'],
  ] as const)('joins %j and %j with a %s', (current, text, separator, expected) => {
    expect(joinDraft(current, text, separator)).toBe(expected);
  });

  it('tells an open composer about a change from outside, and forgets everything on reset', () => {
    const store = createChatDraftStore();
    store.getState().setDraft('c1', 'typed');
    store.getState().appendToDraft('c1', '@Ana ', 'space');
    expect(store.getState().byConversation.c1).toBe('typed @Ana ');
    expect(store.getState().revisions.c1).toBe(1);
    store.getState().reset();
    expect(store.getState().byConversation).toEqual({});
  });
});

describe('chat intents', () => {
  it.each([
    [
      'prefill',
      () => {
        const s = createChatPrefillIntentStore().getState;
        return { request: s().request, take: (id: string) => s().consume(id), left: () => s().intent };
      },
    ],
    [
      'send',
      () => {
        const s = createChatSendIntentStore().getState;
        return { request: s().requestSend, take: (id: string) => s().consumeSend(id), left: () => s().intent };
      },
    ],
  ])('a %s intent goes only to its own conversation, once', (_name, make) => {
    const intent = make();
    intent.request('c1', 'remind me');
    expect(intent.take('c2')).toBeNull();
    expect(intent.left()).toEqual({ conversationId: 'c1', text: 'remind me' });
    expect(intent.take('c1')).toBe('remind me');
    expect(intent.take('c1')).toBeNull();
  });
});

describe('composer quotes', () => {
  it('hands the mention of a replaced quote on, even over a quote the composer never applied', () => {
    const quotes = createComposerQuoteStore().getState;
    quotes().quoteMessage('c1', message('m1'));
    quotes().setQuoteMention('c1', 'm1', '@Theo ');
    quotes().quoteMessage('c1', message('m2'));
    quotes().quoteMessage('c1', message('m3'));
    expect(quotes().byConversation.c1).toMatchObject({ message: { messageId: 'm3' }, replacedMention: '@Theo ' });
    quotes().setQuoteMention('c1', 'm2', '@Ana ');
    expect(quotes().byConversation.c1?.mention).toBeUndefined();
    quotes().setQuoteMention('c1', 'm3', null);
    expect(quotes().byConversation.c1).toEqual({ message: message('m3'), mention: null });
  });
});
