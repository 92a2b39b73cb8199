import { describe, expect, it } from 'vitest';
import { readJoinLink } from './joinLink';

describe('join links', () => {
  it.each([
    ['?code=ab2c&ip=192.168.1.20', { code: 'AB2C', base: 'http://192.168.1.20:17422', host: '192.168.1.20', port: '17422' }],
    ['?join=zz99&code=AAAA&host=localhost&port=17500', { code: 'ZZ99', base: 'http://localhost:17500', host: 'localhost', port: '17500' }],
    ['?code=AB2C', null],
    ['?ip=192.168.1.20', null],
    ['?code=AB1C&ip=192.168.1.20', null], // 1 is not in the room alphabet
    ['?code=AB2C/x&ip=192.168.1.20', null],
    ['?code=AB2C&ip=evil.example', null],
    ['?code=AB2C&ip=http://192.168.1.20/x', null],
    ['?code=AB2C&ip=192.168.1.20&port=70000', null],
    ['?code=AB2C&ip=192.168.1.20&port=abc', null],
  ])('readJoinLink(%j)', (search, link) => {
    expect(readJoinLink(search)).toEqual(link);
  });

});
