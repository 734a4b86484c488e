import { walletBalanceSchema, type WalletBalance } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

export async function callLurqGetMyWallet(http: HttpClient, options: RequestOptions = {}): Promise<WalletBalance> {
  return parseStrict(walletBalanceSchema, await http.get('/api/wallet/me', options));
}
