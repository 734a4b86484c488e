import { useLocateUnreadSignal } from '../main-tabs/tab-press';

/** Grows by one on every second press of the messages tab within 300 ms (the list locates the next unread). */
export const useLocateUnreadSeq = (): number => useLocateUnreadSignal((s) => s.seq);
